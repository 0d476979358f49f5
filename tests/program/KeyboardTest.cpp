// The keyboard as a user has it, each key going through the program's message
// loop filter: Tab and Shift+Tab through the main window and the visible page,
// the arrow keys on the trackbars, Enter and Escape wherever the focus is,
// the pages' access keys, and Ctrl+Tab from tab to tab.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ButtonBackgroundPageSupport.h"
#include "ChromaPageTestSupport.h"
#include "PickerTestSupport.h"
#include "TestSupport.h"
#include "settings/ColourConversion.h"
#include "res/resource.h"
#include "tests/NamedCase.h"

namespace {

using chroma_testing::ChromaPageTest;
using chroma_testing::GroupIds;
using chroma_testing::kBottom;
using chroma_testing::kTop;
using page_driving::SelectTab;
using testing_support::ChooseRadio;
using testing_support::PumpMessages;
using testing_support::SetDevice;

// One keyboard key press as the message loop sees it: to the focused window (or
// the active one when nothing has the focus), through the loop's filter.
void PressKeyboardKey(WPARAM key) {
    HWND target = ::GetFocus();
    if (target == nullptr) {
        target = ::GetActiveWindow();
    }
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG msg{target, message, key, static_cast<LPARAM>(message == WM_KEYUP ? 0xC0000001u : 1u), 0, {}};
        if (!fw::CDialogEx::PreTranslateMessage(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    PumpMessages();
}

// A control named by where it lives: the main window or the chroma key page
// (their ids overlap: 1001 and 1002 are on both).
struct Stop {
    bool onPage;
    int id;
    bool operator==(const Stop&) const = default;
};
void PrintTo(const Stop& s, std::ostream* out) {
    *out << (s.onPage ? "page " : "main ") << s.id;
}

struct TabOrderCase : named_cases::NamedCase {
    bool attached;
    std::vector<Stop> order;  // from the tab control on, one Tab each
};
constexpr Stop kTab{false, IDC_TAB_PAGES};
constexpr Stop kResult{false, IDC_EDIT_RESULT};
constexpr Stop kFirmware{false, IDC_EDIT_FW_VERSION};

class KeyboardTabOrder : public ::testing::TestWithParam<TabOrderCase> {
protected:
    void SetUp() override {
        const TabOrderCase& c = GetParam();
        SetDevice([&](sim::State& s) { s.scsi = c.attached; });
        window_ = testing_support::CreateMainWindow();
        window_->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(window_->GetSafeHwnd());
        ::SetFocus(window_->m_tabCtrl.GetSafeHwnd());
    }
    void TearDown() override { window_.reset(); }

    Stop Focused() const {
        HWND focus = ::GetFocus();
        return {::GetParent(focus) == window_->m_pageChroma.GetSafeHwnd(), ::GetDlgCtrlID(focus)};
    }

    std::unique_ptr<Main_page> window_;
};

// Template order: the tab control, then the visible page's enabled tab stops,
// then the Result and FW Version boxes, and round again.
TEST_P(KeyboardTabOrder, TabVisitsEveryEnabledControlInTemplateOrderAndWraps) {
    const std::vector<Stop>& order = GetParam().order;
    ASSERT_EQ(Focused(), order.front());
    std::vector<Stop> visited{Focused()};
    for (size_t i = 1; i <= order.size(); ++i) {
        PressKeyboardKey(VK_TAB);
        visited.push_back(Focused());
    }
    std::vector<Stop> expected = order;
    expected.push_back(order.front());
    EXPECT_EQ(visited, expected);
}

TEST_P(KeyboardTabOrder, ShiftTabGoesTheOtherWay) {
    const std::vector<Stop>& order = GetParam().order;
    std::vector<Stop> visited;
    {
        const testing_support::KeyboardKeyHeld shift(VK_SHIFT);
        for (size_t i = 0; i < order.size(); ++i) {
            PressKeyboardKey(VK_TAB);
            visited.push_back(Focused());
        }
    }
    std::vector<Stop> expected(order.rbegin(), order.rend() - 1);
    expected.push_back(order.front());
    EXPECT_EQ(visited, expected);
}

std::vector<Stop> PageStops(const std::vector<int>& ids) {
    std::vector<Stop> stops{kTab};
    for (int id : ids) {
        stops.push_back({true, id});
    }
    stops.push_back(kResult);
    stops.push_back(kFirmware);
    return stops;
}

// The read-only R, G, B boxes stay tab stops without a device; the Reference
// Y, Cb, Cr boxes are always disabled, the hidden controls never reached.
INSTANTIATE_TEST_SUITE_P(
    ChromaPage, KeyboardTabOrder,
    ::testing::Values(TabOrderCase{"DeviceAttached", true,
                                   PageStops({IDC_BUTTON_PEN,      IDC_EDIT_REF_R,       IDC_EDIT_REF_G,
                                              IDC_EDIT_REF_B,      IDC_EDIT_TOP_R,       IDC_EDIT_TOP_G,
                                              IDC_EDIT_TOP_B,      IDC_EDIT_BOTTOM_R,    IDC_EDIT_BOTTOM_G,
                                              IDC_EDIT_BOTTOM_B,   IDC_EDIT_BOTTOM_Y,    IDC_EDIT_BOTTOM_CB,
                                              IDC_EDIT_BOTTOM_CR,  IDC_EDIT_TOP_Y,       IDC_EDIT_TOP_CB,
                                              IDC_EDIT_TOP_CR,     IDC_BUTTON_READ,      IDC_BUTTON_SET,
                                              IDC_SLIDER_BOTTOM_Y, IDC_SLIDER_BOTTOM_CB, IDC_SLIDER_BOTTOM_CR,
                                              IDC_SLIDER_TOP_Y,    IDC_SLIDER_TOP_CB,    IDC_SLIDER_TOP_CR})},
                      TabOrderCase{"NoDevice", false,
                                   PageStops({IDC_EDIT_REF_R, IDC_EDIT_REF_G, IDC_EDIT_REF_B, IDC_EDIT_TOP_R,
                                              IDC_EDIT_TOP_G, IDC_EDIT_TOP_B, IDC_EDIT_BOTTOM_R,
                                              IDC_EDIT_BOTTOM_G, IDC_EDIT_BOTTOM_B})}),
    named_cases::CaseName());

// A tab change moves the order to the newly shown page.
TEST(KeyboardTabOrderAcrossTabs, FollowsTheVisiblePage) {
    SetDevice();
    auto window = testing_support::CreateMainWindow();
    window->m_tabCtrl.SetCurSel(2);
    NMHDR header{window->m_tabCtrl.GetSafeHwnd(), IDC_TAB_PAGES, static_cast<UINT>(TCN_SELCHANGE)};
    window->SendMessage(WM_NOTIFY, IDC_TAB_PAGES, reinterpret_cast<LPARAM>(&header));

    const std::vector<HWND> stops = fw::CDialogEx::TabStops(window->GetSafeHwnd());
    ASSERT_GE(stops.size(), 4u);
    EXPECT_EQ(stops.front(), window->m_tabCtrl.GetSafeHwnd());
    for (size_t i = 1; i + 2 < stops.size(); ++i) {
        EXPECT_EQ(::GetParent(stops[i]), window->m_pageBackground.GetSafeHwnd()) << i;
    }
    EXPECT_EQ(stops[stops.size() - 2], window->m_editResult.GetSafeHwnd());
    EXPECT_EQ(stops.back(), window->m_editFwVersion.GetSafeHwnd());
}

// ---- Arrow keys on a trackbar -----------------------------------------------

struct ArrowCase : named_cases::NamedCase {
    const GroupIds* group;
    int row;
    WPARAM key;
    int start;
    int expected;
};
class KeyboardArrows : public ChromaPageTest, public ::testing::WithParamInterface<ArrowCase> {};

// Up and Right increase, Down and Left decrease, one step each; the row's box
// and the group's R, G, B follow at once, as for a drag.
TEST_P(KeyboardArrows, MoveTheFocusedTrackbarAndUpdateItsRowAndGroup) {
    const ArrowCase& c = GetParam();
    const int slider = c.group->sliders[c.row];
    ::SendMessageW(Item(slider), TBM_SETPOS, TRUE, c.start);
    ::SetFocus(Item(slider));

    PressKeyboardKey(c.key);

    EXPECT_EQ(Position(slider), c.expected);
    EXPECT_EQ(Text(c.group->ycbcr[c.row]), std::to_wstring(c.expected));
    const auto ycbcr = [&](int row) { return Position(c.group->sliders[row]); };
    const settings::Rgb rgb = settings::YCbCrToRgb(ycbcr(0), ycbcr(1), ycbcr(2));
    EXPECT_EQ(RgbOf(*c.group), chroma_testing::Triple(rgb.r, rgb.g, rgb.b));
    EXPECT_EQ(::GetFocus(), Item(slider));
    EXPECT_TRUE(Page().IsWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardArrows,
                         ::testing::Values(ArrowCase{"RightOnBottomY", &kBottom, 0, VK_RIGHT, 0, 1},
                                           ArrowCase{"UpOnTopCr", &kTop, 2, VK_UP, 100, 101},
                                           ArrowCase{"LeftOnBottomCb", &kBottom, 1, VK_LEFT, 10, 9},
                                           ArrowCase{"DownOnTopY", &kTop, 0, VK_DOWN, 5, 4},
                                           ArrowCase{"LeftStopsAtZero", &kBottom, 2, VK_LEFT, 0, 0},
                                           ArrowCase{"RightStopsAt255", &kTop, 1, VK_RIGHT, 255, 255},
                                           ArrowCase{"EndGoesTo255", &kBottom, 0, VK_END, 3, 255}),
                         named_cases::CaseName());

// ---- Enter and Escape ---------------------------------------------------------

struct EnterEscapeCase : named_cases::NamedCase {
    int tab;      // the tab selected first
    bool onPage;  // the focus is on a control of that tab's page, else of the main window
    int id;
    WPARAM key;
    bool pageVisible;
    bool mainVisible;
};
// Everything a page shows, control by control: text, check state, trackbar position.
std::vector<std::wstring> PageState(const fw::CDialogEx& page) {
    std::vector<std::wstring> state;
    for (HWND child = ::GetWindow(page.GetSafeHwnd(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        ::GetClassNameW(child, className, static_cast<int>(std::size(className)));
        std::wstring value = testing_support::TextOf(child);
        if (::lstrcmpiW(className, L"Button") == 0) {
            value += L" check " + std::to_wstring(::SendMessageW(child, BM_GETCHECK, 0, 0));
        } else if (::lstrcmpiW(className, TRACKBAR_CLASSW) == 0) {
            value += L" at " + std::to_wstring(::SendMessageW(child, TBM_GETPOS, 0, 0));
        }
        state.push_back(value);
    }
    return state;
}

class KeyboardEnterEscape : public ::testing::TestWithParam<EnterEscapeCase> {
protected:
    void SetUp() override {
        SetDevice();
        window_ = testing_support::CreateMainWindow();
        window_->ShowWindow(SW_SHOW);
    }
    void TearDown() override { window_.reset(); }

    std::unique_ptr<Main_page> window_;
};

// Enter closes nothing and changes nothing. Escape hides a page when the focus
// is in it, until its tab is selected again, and ends the main window (hidden
// here, as it runs without its modal loop) when the focus is on one of the main
// window's own controls.
TEST_P(KeyboardEnterEscape, ActOnTheDialogThatHoldsTheFocus) {
    const EnterEscapeCase& c = GetParam();
    SelectTab(*window_, c.tab);
    const fw::CDialogEx& page = *window_->Page(c.tab);
    if (c.tab != 0) {
        ChooseRadio(page, IDC_RADIO_SECOND);  // not the default, so that a reset would show
    }
    const std::vector<std::wstring> before = PageState(page);
    ::SetFocus(c.onPage ? page.GetDlgItem(c.id) : window_->GetDlgItem(c.id));

    PressKeyboardKey(c.key);

    const auto shown = [](HWND window) { return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_EQ(shown(page.GetSafeHwnd()), c.pageVisible);
    EXPECT_EQ(shown(window_->GetSafeHwnd()), c.mainVisible);
    EXPECT_EQ(PageState(page), before);

    SelectTab(*window_, c.tab == 0 ? 1 : 0);
    SelectTab(*window_, c.tab);
    EXPECT_TRUE(shown(page.GetSafeHwnd()));
    EXPECT_EQ(PageState(page), before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardEnterEscape,
    ::testing::Values(
        EnterEscapeCase{"EnterOnTheTabControl", 0, false, IDC_TAB_PAGES, VK_RETURN, true, true},
        EnterEscapeCase{"EnterOnTheResultBox", 0, false, IDC_EDIT_RESULT, VK_RETURN, true, true},
        EnterEscapeCase{"EnterOnAChromaPageBox", 0, true, IDC_EDIT_BOTTOM_Y, VK_RETURN, true, true},
        EnterEscapeCase{"EnterOnAChromaPageTrackbar", 0, true, IDC_SLIDER_TOP_CB, VK_RETURN, true, true},
        EnterEscapeCase{"EnterOnAButtonPageRadio", 1, true, IDC_RADIO_SECOND, VK_RETURN, true, true},
        EnterEscapeCase{"EnterOnABackgroundPageRadio", 2, true, IDC_RADIO_SECOND, VK_RETURN, true, true},
        EnterEscapeCase{"EnterOnABackgroundPageBox", 2, true, IDC_EDIT_G, VK_RETURN, true, true},
        EnterEscapeCase{"EscapeOnAChromaPageBox", 0, true, IDC_EDIT_TOP_CR, VK_ESCAPE, false, true},
        EnterEscapeCase{"EscapeOnAChromaPageTrackbar", 0, true, IDC_SLIDER_BOTTOM_Y, VK_ESCAPE, false, true},
        EnterEscapeCase{"EscapeOnAButtonPageRadio", 1, true, IDC_RADIO_SECOND, VK_ESCAPE, false, true},
        EnterEscapeCase{"EscapeOnABackgroundPageRadio", 2, true, IDC_RADIO_SECOND, VK_ESCAPE, false, true},
        EnterEscapeCase{"EscapeOnABackgroundPageBox", 2, true, IDC_EDIT_B, VK_ESCAPE, false, true},
        EnterEscapeCase{"EscapeOnTheTabControl", 0, false, IDC_TAB_PAGES, VK_ESCAPE, true, false},
        EnterEscapeCase{"EscapeOnTheFirmwareBox", 0, false, IDC_EDIT_FW_VERSION, VK_ESCAPE, true, false}),
    named_cases::CaseName());

// After Tab carried the focus into the page, Escape still reaches the page
// only, and Tab then goes on from the main window's controls.
TEST_F(ChromaPageTest, KeyboardTabIntoThePageThenEscapeHidesOnlyThePage) {
    Window().ShowWindow(SW_SHOW);
    ::SetFocus(Window().m_tabCtrl.GetSafeHwnd());
    PressKeyboardKey(VK_TAB);
    ASSERT_EQ(::GetFocus(), Item(IDC_BUTTON_PEN));

    PressKeyboardKey(VK_ESCAPE);
    EXPECT_FALSE(Page().IsWindowVisible());
    EXPECT_TRUE(Window().IsWindowVisible());

    ::SetFocus(Window().m_tabCtrl.GetSafeHwnd());
    PressKeyboardKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), Window().m_editResult.GetSafeHwnd());
}

// ---- Access keys --------------------------------------------------------------

// Alt with a letter as the message loop gets it from the keyboard: the
// character message the key's translation posts, to the focused window.
void PressAltWith(wchar_t letter) {
    constexpr LPARAM kAltDown = 1 << 29;
    MSG msg{::GetFocus(), WM_SYSCHAR, letter, kAltDown | 1, 0, {}};
    if (!fw::CDialogEx::PreTranslateMessage(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    PumpMessages();
}

// The access keys of a tab's page and of the main window around it: what
// Alt can reach while that tab is selected.
std::vector<wchar_t> AccessKeysWith(const Main_page& window, int tab) {
    std::vector<wchar_t> keys;
    for (HWND dialog : {window.GetSafeHwnd(), window.Page(tab)->GetSafeHwnd()}) {
        for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (const wchar_t key = page_driving::AccessKey(testing_support::TextOf(child))) {
                keys.push_back(key);
            }
        }
    }
    return keys;
}

// Read, Set and Pen underline their first letters, their texts otherwise as
// they were; no two controls a tab shows share a key.
TEST(KeyboardAccessKeys, ReadSetAndPenHaveKeysThatNoOtherControlOfTheirPageShares) {
    SetDevice();
    auto window = testing_support::CreateMainWindow();
    struct Button {
        int tab;
        int id;
        const wchar_t* shown;
        wchar_t key;
    };
    const Button buttons[] = {
        {0, IDC_BUTTON_PEN, L"Pen", L'P'}, {0, IDC_BUTTON_READ, L"Read", L'R'},
        {0, IDC_BUTTON_SET, L"Set", L'S'}, {1, IDC_BUTTON_READ, L"Read", L'R'},
        {1, IDC_BUTTON_SET, L"Set", L'S'}, {2, IDC_BUTTON_READ, L"Read", L'R'},
        {2, IDC_BUTTON_SET, L"Set", L'S'},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(testing::Message() << "tab " << b.tab << ", control " << b.id);
        const std::wstring text = testing_support::TextOf(*window->Page(b.tab), b.id);
        EXPECT_EQ(page_driving::ShownText(text), b.shown);
        EXPECT_EQ(page_driving::AccessKey(text), b.key);
    }
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        std::vector<wchar_t> keys = AccessKeysWith(*window, tab);
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end())
            << "a key is used twice: " << testing::PrintToString(std::wstring(keys.begin(), keys.end()));
    }
}

struct AccessKeyCase : named_cases::NamedCase {
    int tab;
    Stop focus;  // where the focus is when the key is pressed
    wchar_t letter;
    sim::Operation operation;  // what reaches the device at `index`
    std::uint8_t index;
};

class KeyboardAccessKeyPress : public ::testing::TestWithParam<AccessKeyCase> {
protected:
    void SetUp() override {
        SetDevice();
        window_ = testing_support::CreateMainWindow();
        window_->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(window_->GetSafeHwnd());
        ASSERT_TRUE(sim::ClearLog());
    }
    void TearDown() override { window_.reset(); }

    std::unique_ptr<Main_page> window_;
};

// The key presses its button wherever the focus is in the window: on the
// visible page, or on one of the main window's own controls around it.
TEST_P(KeyboardAccessKeyPress, PressesTheVisiblePagesButton) {
    const AccessKeyCase& c = GetParam();
    SelectTab(*window_, c.tab);
    const fw::CDialogEx& page = *window_->Page(c.tab);
    ::SetFocus(c.focus.onPage ? page.GetDlgItem(c.focus.id) : window_->GetDlgItem(c.focus.id));

    PressAltWith(c.letter);

    const std::vector<sim::LogEntry> transfers = testing_support::Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].operation, c.operation);
    EXPECT_EQ(transfers[0].index, c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardAccessKeyPress,
    ::testing::Values(
        AccessKeyCase{"ChromaKeyReadFromTheTabControl", 0, kTab, L'r', sim::Operation::Read, 0x11},
        AccessKeyCase{
            "ChromaKeySetFromABox", 0, {true, IDC_EDIT_BOTTOM_Y}, L's', sim::Operation::Write, 0x10},
        AccessKeyCase{"ChromaKeySetFromTheResultBox", 0, kResult, L'S', sim::Operation::Write, 0x10},
        AccessKeyCase{"ButtonModeReadFromTheTabControl", 1, kTab, L'R', sim::Operation::Read, 0x13},
        AccessKeyCase{
            "ButtonModeSetFromARadio", 1, {true, IDC_RADIO_NORMAL}, L's', sim::Operation::Write, 0x12},
        AccessKeyCase{"BackgroundReadFromTheFirmwareBox", 2, kFirmware, L'r', sim::Operation::Read, 0x15},
        AccessKeyCase{"BackgroundSetFromTheTabControl", 2, kTab, L's', sim::Operation::Write, 0x14}),
    named_cases::CaseName());

// Alt+P starts picking from the chroma key page only: a hidden page's key
// does nothing.
TEST(KeyboardAccessKeys, PenStartsPickingOnlyWhileItsPageShows) {
    picker_testing::FakePickerPlatform platform;
    SetDevice();
    auto window = testing_support::CreateMainWindow();
    window->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(window->GetSafeHwnd());
    const fw::CDialogEx& chroma = *window->Page(0);

    SelectTab(*window, 1);
    ::SetFocus(window->m_tabCtrl.GetSafeHwnd());
    PressAltWith(L'p');
    EXPECT_TRUE(testing_support::IsEnabled(chroma, IDC_BUTTON_PEN)) << "a hidden page's Pen was pressed";

    SelectTab(*window, 0);
    ::SetFocus(window->m_tabCtrl.GetSafeHwnd());
    PressAltWith(L'p');
    EXPECT_FALSE(testing_support::IsEnabled(chroma, IDC_BUTTON_PEN)) << "Pen was not pressed";
}

// ---- Ctrl+Tab -----------------------------------------------------------------

struct TabSwitchCase : named_cases::NamedCase {
    Stop focus;  // on the chroma key page or the main window, where the presses start
    bool backwards;
    std::vector<int> tabs;  // selected after each press
};

class KeyboardTabSwitch : public ::testing::TestWithParam<TabSwitchCase> {};

// Ctrl+Tab selects the next tab and Ctrl+Shift+Tab the one before, round
// the end, as in a property sheet; the selected tab's page shows, and the
// focus stays on a control the user sees.
TEST_P(KeyboardTabSwitch, SelectsTheNextOrPreviousTabAndShowsItsPage) {
    const TabSwitchCase& c = GetParam();
    SetDevice();
    auto window = testing_support::CreateMainWindow();
    window->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetFocus(c.focus.onPage ? window->m_pageChroma.GetDlgItem(c.focus.id) : window->GetDlgItem(c.focus.id));

    const testing_support::KeyboardKeyHeld control(VK_CONTROL);
    std::optional<testing_support::KeyboardKeyHeld> shift;
    if (c.backwards) {
        shift.emplace(VK_SHIFT);
    }
    for (size_t i = 0; i < c.tabs.size(); ++i) {
        SCOPED_TRACE(i);
        PressKeyboardKey(VK_TAB);
        EXPECT_EQ(window->m_tabCtrl.GetCurSel(), c.tabs[i]);
        for (int tab = 0; tab < 3; ++tab) {
            EXPECT_EQ(window->Page(tab)->IsWindowVisible(), tab == c.tabs[i]) << "page " << tab;
        }
        EXPECT_TRUE(::IsWindowVisible(::GetFocus())) << "the focus was left on a hidden page";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardTabSwitch,
    ::testing::Values(TabSwitchCase{"CtrlTabFromTheTabControl", kTab, false, {1, 2, 0, 1}},
                      TabSwitchCase{"CtrlShiftTabFromTheTabControl", kTab, true, {2, 1, 0, 2}},
                      TabSwitchCase{"CtrlTabFromAPageBox", {true, IDC_EDIT_TOP_CB}, false, {1, 2}},
                      TabSwitchCase{"CtrlShiftTabFromAPageButton", {true, IDC_BUTTON_SET}, true, {2, 1}},
                      TabSwitchCase{"CtrlTabFromTheResultBox", kResult, false, {1}}),
    named_cases::CaseName());

}  // namespace
