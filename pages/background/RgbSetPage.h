// The background colour page: when the dedicated background colour shows, and
// which colour it is.
#pragma once

#include "framework/Controls.h"
#include "framework/Dialog.h"

class RGBSET_Page : public fw::CDialogEx {
public:
    RGBSET_Page();
    ~RGBSET_Page() override;

protected:
    void OnOK() override {}  // Enter does nothing on the page
    DECLARE_MESSAGE_MAP()
};

extern RGBSET_Page* g_pBackgroundPage;
