// Robustness of the whole program: many repaints leave no GDI object behind,
// any text in any editable box is handled by the one rule, and every byte
// value the device may answer is shown as the rules say.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ButtonBackgroundPageSupport.h"
#include "SessionSoakCounts.h"
#include "TestSupport.h"
#include "device/DeviceSessions.h"
#include "device/ResultMessages.h"
#include "res/resource.h"
#include "settings/ColourConversion.h"
#include "settings/FirmwareGate.h"

using namespace testing_support;
using page_driving::SelectTab;

namespace {

// Each page is painted once before its baseline is taken, so objects made on the first paint and
// kept afterwards are not counted as growth. The two counts are then compared exactly: a single
// object left behind in 10,000 paints fails the test.
TEST(Robustness, TenThousandRepaintsOfEachPageLeaveTheGdiObjectCountUnchanged) {
    SetDevice();
    auto window = CreateMainWindow();
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        SelectTab(*window, tab);
        HWND page = window->Page(tab)->GetSafeHwnd();
        // A hidden window gets no paint, so without this check the loop below could pass without
        // drawing anything.
        ASSERT_TRUE(::IsWindowVisible(page));
        ::RedrawWindow(page, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_UPDATENOW);  // first paint's one-off setup
        const soak::ProcessCounts counts = soak::CountsNow();
        const std::int64_t before = counts.gdiObjects;
        // CountsNow gives kNotCounted, which is -1, when no counter works. That would equal itself
        // after the loop and hide a leak, so the baseline must be above 0.
        ASSERT_GT(before, 0) << "the GDI objects were not counted: " << counts.how;
        // RDW_UPDATENOW paints before the call returns. With RDW_INVALIDATE alone, the repaints
        // would merge into one pending paint.
        for (int i = 0; i < 10000; ++i) {
            ::RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        EXPECT_EQ(soak::CountsNow().gdiObjects, before);
    }
}

// What the focus-loss rule leaves in a box for `text`: above 255 becomes
// "255", below 0 "0"; the background page also rewrites the empty text.
struct OddText {
    const char* name;
    std::wstring text;
    std::wstring chromaAfter;      // in a Y, Cb, Cr box of the chroma key page
    std::wstring backgroundAfter;  // in an R, G, B box of the background page
};

// Only a text that reads as a number outside 0 to 255 is expected to change, apart from the empty
// one on the background page. Full-width 300 and a 300 behind a lone surrogate stay as typed, so
// neither may be read as 300 and cut to 255.
std::vector<OddText> OddTexts() {
    // Far more digits than any integer type holds: the value must stop at the upper limit, not
    // wrap round to something in range.
    const std::wstring nines(100000, L'9');
    const std::wstring letters(10000, L'x');
    const std::wstring negative = L"-" + std::wstring(9999, L'7');
    // The space before 12 also ends the \x7f escape; without it the compiler would read \x7f12 as
    // one character.
    const std::wstring controls = L"\a\b\x1b\x7f 12";
    return {
        {"empty", L"", L"", L"0"},
        {"100000 digits", nines, L"255", L"255"},
        {"10000 letters", letters, letters, letters},
        {"10000-character negative number", negative, L"0", L"0"},
        {"control characters", controls, controls, controls},
        {"tab and line breaks before digits", L"\t\r\n 42", L"\t\r\n 42", L"\t\r\n 42"},
        {"non-ASCII letters", L"\u65e5\u672c\u8a9e", L"\u65e5\u672c\u8a9e", L"\u65e5\u672c\u8a9e"},
        {"full-width digits", L"\uff13\uff10\uff10", L"\uff13\uff10\uff10", L"\uff13\uff10\uff10"},
        {"a lone surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)) + L"300",
         std::wstring(1, static_cast<wchar_t>(0xD800)) + L"300",
         std::wstring(1, static_cast<wchar_t>(0xD800)) + L"300"},
        {"sign alone", L"-", L"-", L"-"},
    };
}

// Each text is left in the boxes when the button is clicked, so the write must succeed even from
// boxes that hold letters, a sign alone or nothing.
TEST(Robustness, AnyTextInAnyEditableBoxFollowsTheOneRule) {
    SetDevice();
    auto window = CreateMainWindow();
    const fw::CDialogEx& chroma = window->m_pageChroma;
    const fw::CDialogEx& background = window->m_pageBackground;
    const std::vector<int> allChromaBoxes = {IDC_EDIT_BOTTOM_Y, IDC_EDIT_BOTTOM_CB, IDC_EDIT_BOTTOM_CR,
                                             IDC_EDIT_TOP_Y,    IDC_EDIT_TOP_CB,    IDC_EDIT_TOP_CR};
    const std::vector<int> allBackgroundBoxes = {IDC_EDIT_R, IDC_EDIT_G, IDC_EDIT_B};
    for (const OddText& c : OddTexts()) {
        SCOPED_TRACE(c.name);
        // Wine's edit control takes seconds to lay out a very long line: long
        // texts go into one box of each page, the 100,000-character one into
        // one box of the chroma key page only; short texts into every box.
        const bool longText = c.text.size() > 1000;
        const bool longest = c.text.size() > 50000;
        const std::vector<int> chromaBoxes = longText ? std::vector<int>{IDC_EDIT_TOP_CR} : allChromaBoxes;
        // The 100,000-digit text gives an empty list here, so the background page is then written
        // with what the earlier texts left in its boxes. The 10,000-character texts go into the G
        // box only.
        const std::vector<int> backgroundBoxes = longest    ? std::vector<int>{}
                                                 : longText ? std::vector<int>{IDC_EDIT_G}
                                                            : allBackgroundBoxes;
        for (int id : chromaBoxes) {
            ::SetWindowTextW(chroma.GetDlgItem(id), c.text.c_str());
            // Setting the text does not count as leaving the box, and the rule acts on focus loss,
            // so the box is left before its text is read back.
            LeaveEdit(chroma, id);
            EXPECT_EQ(TextOf(chroma, id), c.chromaAfter) << id;
        }
        // The page is brought to the front first so that UpdateWindow can paint it with the odd
        // text in place.
        SelectTab(*window, 0);
        ::UpdateWindow(chroma.GetSafeHwnd());
        Click(chroma, IDC_BUTTON_SET);
        EXPECT_EQ(ResultText(), device::kWriteOkText);

        for (int id : backgroundBoxes) {
            ::SetWindowTextW(background.GetDlgItem(id), c.text.c_str());
            LeaveEdit(background, id);
            EXPECT_EQ(TextOf(background, id), c.backgroundAfter) << id;
        }
        SelectTab(*window, 2);
        ::UpdateWindow(background.GetSafeHwnd());
        Click(background, IDC_BUTTON_SET);
        EXPECT_EQ(ResultText(), device::kWriteOkText);
    }
}

// One byte value fills every field of the emulated device at a time, so each pass checks the
// firmware gate and the reads of all three pages for that value.
TEST(Robustness, EveryByteTheDeviceMayAnswerIsShownByTheRules) {
    SetDevice();
    auto window = CreateMainWindow();
    const fw::CDialogEx& chroma = window->m_pageChroma;
    const fw::CDialogEx& button = window->m_pageButton;
    const fw::CDialogEx& background = window->m_pageBackground;
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const auto byte = static_cast<std::uint8_t>(value);
        // If the update failed, the device would still answer with the previous value, so the test
        // stops here.
        ASSERT_TRUE(sim::Update([byte](sim::State& s) {
            s.devices[0].firmware = {byte, byte, byte};
            s.devices[0].chromaKey = {byte, byte, byte, byte, byte, byte};
            s.devices[0].buttonMode = {byte};
            s.devices[0].background = {byte, byte, byte, byte};
        }));

        window->UpdateDeviceControls(ReadFirmwareVersion());
        wchar_t firmware[8] = {};
        // Two hex digits with leading zero: 5 is expected as 0x05 and 255 as 0xff.
        std::swprintf(firmware, 8, L"0x%.2x", static_cast<unsigned>(value));
        EXPECT_EQ(FirmwareText(), firmware);
        // The gate opens at 10. Versions 1 to 9 disable the button and show the wrong-firmware
        // text; 0 disables it too, but the text still says connected.
        EXPECT_EQ(IsEnabled(chroma, IDC_BUTTON_SET), value >= 10);
        EXPECT_EQ(ResultText(),
                  value >= 1 && value <= 9 ? settings::kFirmwareWrongText : device::kConnectedText);
        // Undoes what the gate disabled, so that the reads below are tested for values under 10 as
        // well.
        window->SetDeviceControlsEnabled(true);

        Click(chroma, IDC_BUTTON_READ);
        EXPECT_EQ(TextOf(chroma, IDC_EDIT_TOP_CR), std::to_wstring(value));
        EXPECT_EQ(TrackbarPos(chroma, IDC_SLIDER_BOTTOM_Y), value);
        EXPECT_EQ(ResultText(), device::kReadOkText);

        Click(button, IDC_BUTTON_READ);
        // Only 1 selects loopback; 0 and 2 to 255 all show as normal.
        EXPECT_EQ(IsChecked(button, IDC_RADIO_LOOPBACK), value == 1);
        EXPECT_EQ(IsChecked(button, IDC_RADIO_NORMAL), value != 1);

        Click(background, IDC_BUTTON_READ);
        // Unlike the button mode, every value but 0 counts as on here: 2 gives normal on the
        // button page and always on here.
        EXPECT_EQ(IsChecked(background, IDC_RADIO_ALWAYS_ON), value != 0);
        // The expected colour comes from the conversion function itself, so this checks that the
        // page shows its result, not that the arithmetic is right.
        const settings::Rgb rgb = settings::YCbCrToRgb(value, value, value);
        EXPECT_EQ(TextOf(background, IDC_EDIT_R), std::to_wstring(rgb.r));
        EXPECT_EQ(TextOf(background, IDC_EDIT_B), std::to_wstring(rgb.b));
    }
}

}  // namespace
