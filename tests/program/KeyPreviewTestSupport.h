// The key preview window opened from the real main window's system menu, as
// a user opens it, beside the chroma key page that it follows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ChromaPageTestSupport.h"
#include "PickerTestSupport.h"
#include "app/keypreview/KeyPreviewDlg.h"
#include "framework/Gdi.h"
#include "settings/key/KeyShare.h"
#include "settings/key/KeyedColours.h"

namespace key_preview_testing {

class KeyPreviewTest : public picker_testing::PickingPageTest {
public:
    // "Key preview..." from the system menu; the window it opened.
    KeyPreviewDlg& OpenPreview() const {
        ::SendMessageW(Window().GetSafeHwnd(), WM_SYSCOMMAND, IDM_KEY_PREVIEW, 0);
        testing_support::PumpMessages();
        EXPECT_NE(Window().m_pKeyPreview, nullptr);
        return *Window().m_pKeyPreview;
    }
    KeyPreviewDlg& Preview() const { return *Window().m_pKeyPreview; }
    HWND PreviewItem(int id) const { return Preview().GetDlgItem(id); }
    std::wstring PreviewText(int id) const { return testing_support::TextOf(Preview(), id); }

    // What the window says of all colours for `range`, worked out apart from it.
    static std::wstring ShareOf(const settings::ChromaKeyBounds& range) {
        const std::string text = settings::ColourShareText(settings::KeyedColours(range).Count());
        return std::wstring(text.begin(), text.end());
    }

    // The plane's Y, moved as a user drags its trackbar.
    void MovePlaneY(int y) const {
        HWND slider = PreviewItem(IDC_KP_PLANE_Y);
        ::SendMessageW(slider, TBM_SETPOS, TRUE, y);
        Preview().SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, y), reinterpret_cast<LPARAM>(slider));
        testing_support::PumpMessages();
    }

    // The colour painted at the middle of a cell of the plane.
    COLORREF PlanePixel(int cb, int cr) const {
        ::UpdateWindow(Preview().m_plane.GetSafeHwnd());
        const POINT point = Preview().m_plane.CentreOf(KeyPlaneControl::Cell{cb, cr});
        fw::CClientDC dc(Preview().m_plane.GetSafeHwnd());
        return ::GetPixel(dc.GetSafeHdc(), point.x, point.y);
    }
};

inline bool IsCheckerGrey(COLORREF colour) {
    return colour == RGB(0xCC, 0xCC, 0xCC) || colour == RGB(0x99, 0x99, 0x99);
}

inline COLORREF ColourRefOf(const settings::Rgb& rgb) {
    return RGB(rgb.r, rgb.g, rgb.b);
}

}  // namespace key_preview_testing
