/*
 * Creates the background page from its dialog template and keeps a global pointer to the live
 * page.
 */
#include "pages/background/RgbSetPage.h"

#include "res/resource.h"

RGBSET_Page* g_pBackgroundPage = nullptr;

RGBSET_Page::RGBSET_Page() : CDialogEx(IDD_BACKGROUND_PAGE) { g_pBackgroundPage = this; }

RGBSET_Page::~RGBSET_Page() {
    DestroyWindow();
    if (g_pBackgroundPage == this) {
        g_pBackgroundPage = nullptr;
    }
}

BEGIN_MESSAGE_MAP(RGBSET_Page)
END_MESSAGE_MAP()
