// BtnSet_Page, the button behaviour page: whether pressing [A] or [B] again
// keeps the input or switches to the other one.
#pragma once

#include <span>

#include "framework/Controls.h"
#include "framework/Dialog.h"

class BtnSet_Page : public fw::CDialogEx {
public:
    BtnSet_Page();
    ~BtnSet_Page() override;

    // The page's controls that work only with a device attached.
    static std::span<const int> DeviceControlIds();
    // Selects the radio button of a mode byte as a Read does: Loopback for
    // 0x01, Normal for any other.
    void ShowButtonMode(int mode);

    fw::CButton m_radioNormal;
    fw::CButton m_radioLoopback;
    fw::CButton m_btnRead;
    fw::CButton m_btnSet;

protected:
    void DoDataExchange(fw::CDataExchange& dx) override;
    void OnOK() override {}  // Enter does nothing on the page
    DECLARE_MESSAGE_MAP()

private:
    void OnBnClickedSet();
    void OnBnClickedRead();
    void OnPaint();
};

extern BtnSet_Page* g_pButtonPage;
