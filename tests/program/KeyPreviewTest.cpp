// The key preview window: opened from the main window's system menu whatever
// the device, following the chroma key page's range as it stands on the page
// after every kind of change, and showing it on the plane, as the share of
// all colours, under the mouse and as the named colours.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "KeyPreviewTestSupport.h"
#include "app/SettingsFileDialog.h"
#include "settings/key/KeyRule.h"

using namespace key_preview_testing;
using chroma_testing::kBottom;
using chroma_testing::kTop;
using testing_support::PumpMessages;

namespace {

// Wide enough to hold cells on both sides of its limits: Cb and Cr run from 16 to 110, and Y from
// 40 to 200, whose middle is 120.
const settings::ChromaKeyBounds kGreenScreen{{40, 16, 16}, {200, 110, 110}};

class KeyPreviewWindow : public KeyPreviewTest {
protected:
    // Types all six values into the page's boxes and handles the pending messages before
    // returning, so a caller can read an open preview at once. It works with the preview closed
    // too, as it touches the page only.
    void TypeRange(const settings::ChromaKeyBounds& range) const {
        TypeGroup(kBottom, range.bottom.y, range.bottom.cb, range.bottom.cr);
        TypeGroup(kTop, range.top.y, range.top.cb, range.top.cr);
        PumpMessages();
    }
};

TEST_F(KeyPreviewWindow, TheItemOpensTheWindowWithOrWithoutADevice) {
    struct Case {
        const char* name;
        std::function<void(sim::State&)> device;
    };
    // Each function changes the simulated device before the main window is made; the empty one
    // keeps the state that SetDevice sets up by itself.
    const Case cases[] = {
        {"firmware 0x0a", [](sim::State&) {}},
        {"firmware 0x09", [](sim::State& s) { s.devices[0].firmware[2] = 9; }},
        {"no device", [](sim::State& s) { s.scsi = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old window goes before the device changes, so that the new one starts up on this
        // case's device.
        window_.reset();
        testing_support::SetDevice(c.device);
        window_ = testing_support::CreateMainWindow();
        // Cleared after the window is made, so that the log check at the end of the case covers
        // the opening of the preview alone.
        ASSERT_TRUE(sim::ClearLog());
        HMENU menu = ::GetSystemMenu(Window().GetSafeHwnd(), FALSE);
        wchar_t text[32] = {};
        ::GetMenuStringW(menu, IDM_KEY_PREVIEW, text, 32, MF_BYCOMMAND);
        EXPECT_STREQ(text, L"Key preview...");
        // GetMenuState returns -1 for an item that does not exist, which has the MF_GRAYED bit
        // set, so a missing item fails here as well.
        EXPECT_EQ(::GetMenuState(menu, IDM_KEY_PREVIEW, MF_BYCOMMAND) & MF_GRAYED, 0u);

        HWND preview = OpenPreview().GetSafeHwnd();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(::IsWindowVisible(preview));
        EXPECT_EQ(testing_support::TextOf(preview), L"Key preview");
        // Being owned by the main window keeps the preview above it and has Windows destroy the
        // two together.
        EXPECT_EQ(::GetWindow(preview, GW_OWNER), Window().GetSafeHwnd());
        EXPECT_TRUE(sim::Load().log.empty()) << "opening it touched the device";
    }
}

TEST_F(KeyPreviewWindow, OpeningItAgainBringsItToTheFrontAndEscapeClosesIt) {
    HWND preview = OpenPreview().GetSafeHwnd();
    ::SetActiveWindow(Window().GetSafeHwnd());
    // Without this the check after the second opening would pass even if that opening left the
    // active window alone.
    ASSERT_NE(::GetActiveWindow(), preview);
    EXPECT_EQ(OpenPreview().GetSafeHwnd(), preview) << "a second window";
    EXPECT_EQ(::GetActiveWindow(), preview);

    // Escape, as the keyboard sends it to the control with the focus.
    HWND focus = PreviewItem(IDC_KP_PLANE_Y);
    ::SetFocus(focus);
    ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0);
    // The key was posted, not sent: a sent message would go straight to the trackbar's window
    // procedure, past any message loop.
    PumpMessages();
    // The window must be destroyed, not merely hidden, so the next opening has to make a new one.
    EXPECT_FALSE(::IsWindow(preview));
    EXPECT_TRUE(::IsWindow(Window().GetSafeHwnd())) << "Escape in the preview reached the main window";

    // And it opens again, following the page as before.
    TypeRange(kGreenScreen);
    // The range was typed while no preview existed, so the share can be right only if the new
    // window reads the page as it opens.
    OpenPreview();
    EXPECT_EQ(PreviewText(IDC_KP_COLOUR_SHARE), ShareOf(kGreenScreen));
}

TEST_F(KeyPreviewWindow, FollowsThePageAfterEveryKindOfChange) {
    const testing_support::TempFolder folder(L"qrt48_key_preview_load");
    const std::wstring profile = folder.Path() + L"\\profile.json";
    // The six key values are Bottom's Y, Cb, Cr and then Top's, which the "Load settings" case
    // expects back on the page.
    ASSERT_EQ(testing_support::WriteSettingsFile(
                  profile, settings::ProfileFromRegisters(10, {{30, 20, 25, 220, 120, 100}, 0, {}})),
              "");
    // Static, so that the chooser's lambda can use it without a capture. It is assigned in a
    // statement of its own because a static's initialiser runs only once in the process.
    static std::wstring s_chosen;
    s_chosen = profile;
    const app::SettingsFileChooser previous = app::SetSettingsFileChooserForTests(
        [](HWND, app::SettingsFileDialog) { return std::optional<std::wstring>(s_chosen); });

    struct Case {
        const char* name;
        std::function<void(KeyPreviewWindow&)> action;
        settings::ChromaKeyBounds expected;
    };
    // The cases run in this order on one page, and the first ones build on each other: the
    // trackbar moves only Top's Y to 150, and the 300 typed next into Top's Cb keeps that 150 and
    // becomes 300 - 256 = 44.
    const Case cases[] = {
        {"typing, before the box loses the focus",
         [](KeyPreviewWindow& t) {
             t.SetText(IDC_EDIT_BOTTOM_Y, L"40");
             t.SetText(IDC_EDIT_BOTTOM_CB, L"16");
             t.SetText(IDC_EDIT_BOTTOM_CR, L"16");
             t.SetText(IDC_EDIT_TOP_Y, L"200");
             t.SetText(IDC_EDIT_TOP_CB, L"110");
             t.SetText(IDC_EDIT_TOP_CR, L"110");
         },
         kGreenScreen},
        {"a trackbar",
         [](KeyPreviewWindow& t) { t.Scroll(IDC_SLIDER_TOP_Y, 150); },
         {{40, 16, 16}, {150, 110, 110}}},
        {"a value beyond a byte, as Set sends it (300 is 44)",
         [](KeyPreviewWindow& t) { t.SetText(IDC_EDIT_TOP_CB, L"300"); },
         {{40, 16, 16}, {150, 44, 110}}},
        {"Read",
         [](KeyPreviewWindow& t) {
             // The new range is put in the simulated device alone, so the page can get it only
             // through Read. A failed ASSERT leaves just this lambda, and the loop's check of the
             // page then fails too.
             sim::State state = sim::Load();
             state.devices[0].chromaKey = {16, 100, 100, 235, 160, 160};
             ASSERT_TRUE(sim::Save(state));
             t.Click(IDC_BUTTON_READ);
         },
         {{16, 100, 100}, {235, 160, 160}}},
        {"a pick",
         [](KeyPreviewWindow& t) {
             // The fake platform has to live through both the click on Pen and the WM_INPUT that
             // completes the pick. Pure green becomes Y 173, Cb 42, Cr 26, and the pick sets
             // Bottom and Top alike to it.
             picker_testing::FakePickerPlatform platform;
             platform.pixel = RGB(0, 255, 0);
             t.Click(IDC_BUTTON_PEN);
             t.Page().SendMessage(WM_INPUT, RIM_INPUT,
                                  reinterpret_cast<LPARAM>(picker_testing::FakePickerPlatform::kHandle));
         },
         {{173, 42, 26}, {173, 42, 26}}},
        {"Load settings",
         [](KeyPreviewWindow& t) { t.Window().SendMessage(WM_SYSCOMMAND, IDM_LOAD_SETTINGS, 0); },
         {{30, 20, 25}, {220, 120, 100}}},
        {"the reset when the device goes",
         [](KeyPreviewWindow& t) { t.Page().ResetDisplays(); },
         {{0, 0, 0}, {0, 0, 0}}},
    };
    // Opened once, before the first change, so the preview has to follow each case while it is
    // open.
    OpenPreview();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.action(*this);
        PumpMessages();
        // Checked first, and fatally, so that a page with the wrong range is not taken for a
        // preview that fails to follow it.
        ASSERT_EQ(Page().RangeOnPage(), c.expected) << "the page itself";
        EXPECT_EQ(PreviewText(IDC_KP_COLOUR_SHARE), ShareOf(c.expected));
    }
    // After the reset the range is the single point 0, 0, 0, which no RGB colour converts to, so
    // the count is zero.
    EXPECT_EQ(PreviewText(IDC_KP_COLOUR_SHARE), L"Keys no colour");
    app::SetSettingsFileChooserForTests(previous);
}

TEST_F(KeyPreviewWindow, FollowingThePageTouchesNeitherThePageNorTheDevice) {
    OpenPreview();
    // The preview takes the leading digits, so this counts as 12 in the share expected below.
    SetText(IDC_EDIT_BOTTOM_Y, L"12ab");
    SetText(IDC_EDIT_TOP_Y, L"200");
    PumpMessages();
    // No rule of the page ran: the texts stay as typed and R, G, B are not updated.
    EXPECT_EQ(Text(IDC_EDIT_BOTTOM_Y), L"12ab");
    // This is the colour of Y, Cb, Cr 0, 0, 0, Top's values before 200 was typed; the trackbar
    // likewise stays at 0.
    EXPECT_EQ(RgbOf(kTop), L"0,77,0");
    EXPECT_EQ(Position(IDC_SLIDER_TOP_Y), 0);
    EXPECT_TRUE(sim::Load().log.empty());
    EXPECT_EQ(PreviewText(IDC_KP_COLOUR_SHARE), ShareOf({{12, 0, 0}, {200, 0, 0}}));
}

TEST_F(KeyPreviewWindow, ThePlaneShowsKeyedCellsAsACheckerboardWithinTheRangesY) {
    TypeRange(kGreenScreen);
    OpenPreview();
    // 128 lies within the range's Y from 40 to 200, so Cb and Cr alone decide which cells are
    // keyed and the note stays empty.
    MovePlaneY(128);
    EXPECT_EQ(PreviewText(IDC_KP_PLANE_Y_TEXT), L"Y 128");
    EXPECT_EQ(PreviewText(IDC_KP_PLANE_NOTE), L"");
    struct Cell {
        int cb;
        int cr;
        bool keyed;
    };
    // Both components must lie from 16 to 110. The last cell has a Cb of 60, inside, but a Cr of
    // 150, outside, so a test of Cb alone would key it wrongly.
    const Cell cells[] = {{60, 60, true},    {30, 90, true},    {100, 30, true},    // inside the box
                          {200, 200, false}, {128, 128, false}, {60, 150, false}};  // outside it
    for (const Cell& cell : cells) {
        SCOPED_TRACE(::testing::Message() << "Cb " << cell.cb << ", Cr " << cell.cr);
        const COLORREF painted = PlanePixel(cell.cb, cell.cr);
        if (cell.keyed) {
            // Either grey will do, as the cell's middle may fall on either square of the pattern.
            EXPECT_TRUE(IsCheckerGrey(painted)) << std::hex << painted;
        } else {
            EXPECT_EQ(painted, ColourRefOf(settings::YCbCrToRgb(128, cell.cb, cell.cr)))
                << std::hex << painted;
        }
    }
    // Below the range's Y nothing is keyed, and a line says so.
    MovePlaneY(30);
    EXPECT_EQ(PreviewText(IDC_KP_PLANE_NOTE),
              L"Nothing is keyed at Y 30: the range's Y runs from 40 to 200.");
    // The same cell was keyed at Y 128; here it must show its plain colour again.
    EXPECT_EQ(PlanePixel(60, 60), ColourRefOf(settings::YCbCrToRgb(30, 60, 60)));
    // The window follows a page change at the Y it shows.
    TypeGroup(kBottom, 20, 16, 16);
    // Y 30 now lies between 20 and 200, so the cell at 60, 60 turns keyed without the plane's
    // trackbar being moved.
    PumpMessages();
    EXPECT_EQ(PreviewText(IDC_KP_PLANE_NOTE), L"");
    EXPECT_TRUE(IsCheckerGrey(PlanePixel(60, 60)));
    // A range whose Bottom is above its Top keys nothing at any Y.
    TypeGroup(kBottom, 20, 120, 16);
    // Only Cb is the wrong way round, 120 above 110, while Y and Cr are still in order; one such
    // component is enough to empty the range.
    PumpMessages();
    EXPECT_EQ(PreviewText(IDC_KP_PLANE_NOTE), L"Nothing is keyed: Bottom is above Top.");
    EXPECT_EQ(PreviewText(IDC_KP_COLOUR_SHARE), L"Keys no colour");
    EXPECT_FALSE(IsCheckerGrey(PlanePixel(60, 60)));
}

TEST_F(KeyPreviewWindow, ThePlaneStartsAtTheReferenceOrMidwayBetweenBottomAndTop) {
    TypeRange(kGreenScreen);
    OpenPreview();
    // No colour has been picked yet, so the start is (40 + 200) / 2 = 120.
    EXPECT_EQ(PreviewText(IDC_KP_PLANE_Y_TEXT), L"Y 120");
    ::SendMessageW(Preview().GetSafeHwnd(), WM_CLOSE, 0, 0);
    // The starting Y is looked at on opening, so the window is closed here and opened afresh after
    // the pick.
    PumpMessages();

    picker_testing::FakePickerPlatform platform;
    platform.pixel = RGB(255, 0, 0);  // Y 63
    Click(IDC_BUTTON_PEN);
    Page().SendMessage(WM_INPUT, RIM_INPUT,
                       reinterpret_cast<LPARAM>(picker_testing::FakePickerPlatform::kHandle));
    OpenPreview();
    EXPECT_EQ(PreviewText(IDC_KP_PLANE_Y_TEXT), L"Y 63");
    // The trackbar must start where the text says, or the first drag would begin from another Y.
    EXPECT_EQ(static_cast<int>(::SendMessageW(PreviewItem(IDC_KP_PLANE_Y), TBM_GETPOS, 0, 0)), 63);
}

TEST_F(KeyPreviewWindow, SaysWhatLiesUnderTheMouseAndWhichNamedColoursAreKeyed) {
    TypeRange({{173, 42, 26}, {173, 42, 26}});  // green 100 % alone
    OpenPreview();
    // The 1 keyed and the 14 others make up the 15 that the full range reports at the end.
    EXPECT_EQ(PreviewText(IDC_KP_NAMED_TEXT), L"Keyed: Green 100 %. Not keyed: the other 14.");
    EXPECT_EQ(PreviewText(IDC_KP_COLOUR_SHARE), ShareOf({{173, 42, 26}, {173, 42, 26}}));

    MovePlaneY(173);
    HWND plane = Preview().m_plane.GetSafeHwnd();
    // Green comes back with B 1, not 0, because Y, Cb and Cr are whole numbers and the way back to
    // RGB carries their rounding.
    for (const auto& [cell, text] :
         {std::pair{KeyPlaneControl::Cell{42, 26}, L"Y 173, Cb 42, Cr 26 = R 0, G 255, B 1: keyed"},
          std::pair{KeyPlaneControl::Cell{90, 240},
                    L"Y 173, Cb 90, Cr 240 = R 255, G 131, B 102: not keyed"}}) {
        // The centre is in the plane's client coordinates, which is what WM_MOUSEMOVE carries.
        const POINT point = Preview().m_plane.CentreOf(cell);
        ::SendMessageW(plane, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        EXPECT_EQ(PreviewText(IDC_KP_UNDER_MOUSE), text);
    }
    // The arrow keys move the same pointer, for the keyboard.
    ::SetFocus(plane);
    ::SendMessageW(plane, WM_KEYDOWN, VK_HOME, 0);
    ::SendMessageW(plane, WM_KEYDOWN, VK_RIGHT, 0);
    ::SendMessageW(plane, WM_KEYDOWN, VK_UP, 0);
    // Home puts the pointer at Cb 128, Cr 128; Right adds one to Cb and Up adds one to Cr, so Cr
    // grows upwards on the plane.
    EXPECT_EQ(PreviewText(IDC_KP_UNDER_MOUSE), L"Y 173, Cb 129, Cr 129 = R 185, G 182, B 185: not keyed")
        << "Home, right, up from the middle";
    ::SendMessageW(plane, WM_MOUSELEAVE, 0, 0);
    ::SetFocus(PreviewItem(IDC_KP_PLANE_Y));
    // Checked once the mouse has left and the focus has moved away, since both drive the one
    // pointer.
    EXPECT_EQ(PreviewText(IDC_KP_UNDER_MOUSE), L"");

    // Both ends of a range count as inside it, so 0 to 255 in each component takes in every
    // colour.
    TypeRange({{0, 0, 0}, {255, 255, 255}});
    EXPECT_EQ(PreviewText(IDC_KP_NAMED_TEXT), L"Keyed: all 15.");
    EXPECT_EQ(PreviewText(IDC_KP_COLOUR_SHARE), L"Keys all colours");
}

TEST_F(KeyPreviewWindow, TabReachesEveryControl) {
    OpenPreview();
    HWND first = Preview().m_plane.GetSafeHwnd();
    ::SetFocus(first);
    std::vector<int> reached;
    // The limit ends the loop if Tab never comes back to the plane. A full round is 18 stops, with
    // the return seen on the next pass, so 20 is enough.
    for (int i = 0; i < 20; ++i) {
        HWND focus = ::GetFocus();
        const int id = ::GetDlgCtrlID(focus);
        // The first pass starts on the plane itself, so only a later arrival there means that the
        // round is complete.
        if (i > 0 && focus == first) {
            break;
        }
        reached.push_back(id);
        ::PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0);
        // The focus moves only when the posted Tab is handled, so this must come before the next
        // GetFocus.
        PumpMessages();
    }
    // Fit stays out of the order until there is a backdrop to fit to; the
    // two sources and the two kinds to draw are a group each, reached at the
    // one chosen; the camera's list and Freeze show only with the camera.
    const std::vector<int> expected = {IDC_KP_PLANE,         IDC_KP_PLANE_Y,        IDC_KP_UNDER_MOUSE,
                                       IDC_KP_COLOUR_SHARE,  IDC_KP_SOURCE_PICTURE, IDC_KP_OPEN,
                                       IDC_KP_PASTE,         IDC_KP_CAPTURE,        IDC_KP_PICTURE,
                                       IDC_KP_PICTURE_SHARE, IDC_KP_MARK_SHARES,    IDC_KP_SELECTION,
                                       IDC_KP_DRAW_BACKDROP, IDC_KP_CLEAR_MARKS,    IDC_KP_TRIM,
                                       IDC_KP_MARGIN,        IDC_KP_HOLES,          IDC_KP_NAMED_TEXT};
    // Compared as a whole list, so a control that is missing, extra or out of order fails.
    EXPECT_EQ(reached, expected);
}

}  // namespace
