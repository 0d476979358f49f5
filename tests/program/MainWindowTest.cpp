// The main window driven in-process: title, tabs, the firmware gate, the end
// of its modal run, and the two page-placement rules. Enter and Escape in the
// window and its pages: KeyboardTest.cpp.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "TestSupport.h"
#include "device/ResultMessages.h"
#include "res/ProductVersion.h"
#include "res/resource.h"
#include "settings/FirmwareGate.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

RECT RectInParent(const fw::CWnd& child) {
    return child.GetRectIn(::GetParent(child.GetSafeHwnd()));
}

// A rectangle as left, top, right, bottom: compared and printed whole.
using Edges = std::array<LONG, 4>;
Edges EdgesOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

TEST(MainWindow, TitleAndTabs) {
    SetDevice();
    auto window = CreateMainWindow();
    EXPECT_EQ(TextOf(window->GetSafeHwnd()), L"QRT48-LMX7 Settings Tool v" QRT48_VERSION_TEXT);
    ASSERT_EQ(window->m_tabCtrl.GetItemCount(), 3);
    EXPECT_EQ(window->m_tabCtrl.GetItemText(0), L"  Chroma Key Settings  ");
    EXPECT_EQ(window->m_tabCtrl.GetItemText(1), L"  Button Settings  ");
    EXPECT_EQ(window->m_tabCtrl.GetItemText(2), L"  Background Color Settings  ");
    EXPECT_EQ(window->m_tabCtrl.GetCurSel(), 0);
    EXPECT_TRUE(window->m_pageChroma.IsWindowVisible());
    EXPECT_FALSE(window->m_pageButton.IsWindowVisible());
    EXPECT_FALSE(window->m_pageBackground.IsWindowVisible());
}

struct GateCase : named_cases::NamedCase {
    bool attached;
    int firmware;
    bool enabled;
    const wchar_t* result;
    const wchar_t* firmwareText;
};

class FirmwareGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(FirmwareGate, DecidesTheDeviceControls) {
    const GateCase& c = GetParam();
    SetDevice([&](sim::State& s) {
        s.scsi = c.attached;
        s.devices[0].firmware = {0x00, 0x00, static_cast<std::uint8_t>(c.firmware)};
    });
    auto window = CreateMainWindow();
    EXPECT_TRUE(DeviceControlsAre(*window, c.enabled));
    EXPECT_EQ(ResultText(), c.result);
    EXPECT_EQ(FirmwareText(), c.firmwareText);
    if (!c.enabled) {
        for (int id : {IDC_EDIT_R, IDC_EDIT_G, IDC_EDIT_B}) {
            EXPECT_EQ(TextOf(window->m_pageBackground, id), L"0");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, FirmwareGate,
    ::testing::Values(GateCase{"v10", true, 10, true, device::kConnectedText, L"0x0a"},
                      GateCase{"v255", true, 255, true, device::kConnectedText, L"0xff"},
                      GateCase{"v9", true, 9, false, settings::kFirmwareWrongText, L"0x09"},
                      GateCase{"v1", true, 1, false, settings::kFirmwareWrongText, L"0x01"},
                      GateCase{"v0", true, 0, false, device::kConnectedText, L"0x00"},
                      GateCase{"none", false, 10, false, device::kDeviceNotFoundLoudText, L""}),
    named_cases::CaseName());

// Escape and the close box end the modal run, which ends the program.
HWND g_escapedMain = nullptr;

// Once the modal window shows, presses Escape on its tab control.
void CALLBACK PressEscapeOnceShown(HWND, UINT, UINT_PTR, DWORD) {
    HWND main = ::FindWindowW(nullptr, L"" QRT48_WINDOW_TITLE);
    if (main != nullptr && g_escapedMain == nullptr) {
        g_escapedMain = main;
        HWND tab = ::GetDlgItem(main, IDC_TAB_PAGES);
        ::SetFocus(tab);
        ::PostMessageW(tab, WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

TEST(MainWindow, EscapeEndsTheModalRun) {
    SetDevice();
    Main_page window;
    g_escapedMain = nullptr;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, PressEscapeOnceShown);
    EXPECT_EQ(window.DoModal(), IDCANCEL);
    ::KillTimer(nullptr, timer);
    EXPECT_NE(g_escapedMain, nullptr);
    EXPECT_FALSE(::IsWindow(g_escapedMain));
}

// The pages' rectangles in the tab control (612 by 262 pixels), measured
// from the program at 96 DPI with the dialog font's units of 6 by 13 pixels.
// Written out as numbers rather than worked out again from the rules, so that
// a change to either rule shows: first the whole client area below a 20-pixel
// strip, then the area inside the tab's frame, below its items.
constexpr Edges kInitialPlacement{0, 20, 612, 262};
constexpr Edges kPlacementAfterTabChange{2, 21, 609, 260};

TEST(MainWindow, PagesSitAtTheInitialPlacementUntilTheFirstTabChange) {
    SetDevice();
    auto window = CreateMainWindow();
    HWND hwnd = window->GetSafeHwnd();
    if (::GetDpiForWindow(hwnd) != 96) {
        GTEST_SKIP() << "the rectangles are measured at 96 DPI";
    }
    RECT units{0, 0, 4, 8};
    ::MapDialogRect(hwnd, &units);
    ASSERT_EQ(EdgesOf(units), (Edges{0, 0, 6, 13}))
        << "not the dialog font the rectangles were measured with";

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EdgesOf(RectInParent(*window->Page(i))), kInitialPlacement);
    }

    NMHDR header{window->m_tabCtrl.GetSafeHwnd(), IDC_TAB_PAGES, static_cast<UINT>(TCN_SELCHANGE)};
    window->m_tabCtrl.SetCurSel(2);
    window->SendMessage(WM_NOTIFY, IDC_TAB_PAGES, reinterpret_cast<LPARAM>(&header));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EdgesOf(RectInParent(*window->Page(i))), kPlacementAfterTabChange);
        EXPECT_EQ(window->Page(i)->IsWindowVisible(), i == 2);
    }
}

}  // namespace
