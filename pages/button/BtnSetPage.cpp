/*
 * Builds the button page from its dialog template and publishes it globally until its destructor
 * runs.
 */
#include "pages/button/BtnSetPage.h"

#include "res/resource.h"

BtnSet_Page* g_pButtonPage = nullptr;

BtnSet_Page::BtnSet_Page() : CDialogEx(IDD_BUTTON_PAGE) { g_pButtonPage = this; }

BtnSet_Page::~BtnSet_Page() {
    DestroyWindow();
    if (g_pButtonPage == this) {
        g_pButtonPage = nullptr;
    }
}

BEGIN_MESSAGE_MAP(BtnSet_Page)
END_MESSAGE_MAP()
