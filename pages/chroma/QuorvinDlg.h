// The chroma key page: the keyed range as Bottom and Top Y, Cb, Cr, each also
// shown as R, G, B with a swatch, and the Reference colour picked from the screen.
#pragma once

#include <windows.h>

#include "framework/Controls.h"
#include "framework/Dialog.h"

class CQuorvinDlg : public fw::CDialogEx {
public:
    CQuorvinDlg();
    ~CQuorvinDlg() override;

protected:
    void DoDataExchange(fw::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}  // Enter does nothing on the page
    DECLARE_MESSAGE_MAP()

private:
    HICON m_hIcon = nullptr;
};

extern CQuorvinDlg* g_pChromaPage;
