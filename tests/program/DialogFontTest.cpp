// The dialogs are drawn in the font their templates name ("MS Shell Dlg",
// which Windows maps to Tahoma), not in a substitute of other widths: every
// control's size and place follows from it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "framework/Gdi.h"

using namespace testing_support;

namespace {

TEST(DialogFont, TheMainWindowsFontIsTahoma) {
    SetDevice();
    auto window = CreateMainWindow();
    HWND hwnd = window->GetSafeHwnd();
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);

    wchar_t face[LF_FACESIZE] = {};
    {
        const fw::CClientDC dc(hwnd);
        const fw::SelectGuard selectFont(dc.GetSafeHdc(), font);
        ::GetTextFaceW(dc.GetSafeHdc(), LF_FACESIZE, face);
    }

    // Wine names the substituted face, Windows the real one; a fallback face
    // gives its own name.
    EXPECT_TRUE(std::wstring(face) == L"Tahoma" || std::wstring(face) == L"MS Shell Dlg") << face;

    // Tahoma at 8 points makes dialog units of 6 by 13 pixels at 96 DPI; the
    // faces a missing Tahoma falls back to are wider (DejaVu Sans: 7 by 13,
    // and a main window 750 pixels wide instead of 644).
    if (::GetDpiForWindow(hwnd) == 96) {
        RECT units{0, 0, 4, 8};
        ::MapDialogRect(hwnd, &units);
        EXPECT_EQ(units.right, 6);
        EXPECT_EQ(units.bottom, 13);
        RECT frame{};
        ::GetWindowRect(hwnd, &frame);
        EXPECT_EQ(frame.right - frame.left, 644);
    }
}

}  // namespace
