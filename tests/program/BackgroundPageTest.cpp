// The background colour page driven in the real main window: what "Set"
// sends, what "Read" shows, the focus-loss rule, and what the page does
// without a device or when a transfer fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

#include "ButtonBackgroundPageSupport.h"
#include "TestSupport.h"
#include "device/ResultMessages.h"
#include "framework/Gdi.h"
#include "res/resource.h"
#include "tests/NamedCase.h"

using namespace testing_support;
using namespace page_driving;

namespace {

using Texts = std::array<std::wstring, 3>;
using Bytes = std::vector<std::uint8_t>;

// Component order R, G, B. Texts and the expected colours use the same index, so changing the
// order here would pair a text with the wrong edit.
constexpr int kColourEdits[] = {IDC_EDIT_R, IDC_EDIT_G, IDC_EDIT_B};

// The B edit and the swatch beside it (right and bottom exclusive), measured
// from the program at 96 DPI with the dialog font's units of 6 by 13 pixels:
// the swatch is the edit's size, at its top, 38 pixels right of its left edge.
// Written out as numbers rather than worked out again from the page's rule,
// so that a change to the rule (the swatch's divisor or its anchor) or to the
// layout shows.
constexpr RECT kBEdit{155, 195, 182, 219};
// The edges follow from kBEdit: 155 + 38 = 193 on the left, and 193 plus the edit's width of 27
// gives 220. As right and bottom are exclusive, the last painted pixel is 219, 218.
constexpr RECT kSwatchFrame{193, 195, 220, 219};

// A rectangle as left, top, right, bottom: compared and printed whole.
using Edges = std::array<LONG, 4>;
// RECT has no operator==, so the edges are copied into an array, which EXPECT_EQ can compare and
// print on a mismatch.
Edges EdgesOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Gives each test a new main window with a simulated device, the background tab in front and an
// empty transfer log. SetUp also checks the conditions under which the swatch's pixels were
// measured. A skip or a failed ASSERT there keeps the test body from running, so pixel checks
// never run against another layout.
class BackgroundPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDevice();
        window_ = CreateMainWindow();
        SelectTab(*window_, kBackgroundTab);
        // Cleared after the window is built and the tab chosen, so that the tests' exact transfer
        // counts cover their own clicks and nothing from the start.
        ASSERT_TRUE(sim::ClearLog());
        if (::GetDpiForWindow(Page().GetSafeHwnd()) != 96) {
            GTEST_SKIP() << "the swatch's place is measured at 96 DPI";
        }
        // Four horizontal by eight vertical dialog units are exactly one base unit of the dialog's
        // font, so the mapped rectangle's right and bottom are that font's 6 by 13 pixels.
        RECT units{0, 0, 4, 8};
        ::MapDialogRect(Page().GetSafeHwnd(), &units);
        ASSERT_EQ(EdgesOf(units), (Edges{0, 0, 6, 13}))
            << "not the dialog font the swatch's place was measured with";
        // The edit's place is taken in the page's client coordinates, the same ones PixelAt is
        // given. A moved edit stops the test here with a clear message instead of as a wrong pixel
        // later.
        ASSERT_EQ(EdgesOf(fw::CWnd(Page().GetDlgItem(IDC_EDIT_B)).GetRectIn(Page().GetSafeHwnd())),
                  EdgesOf(kBEdit))
            << "not the layout the swatch's place was measured in";
    }

    const RGBSET_Page& Page() const { return window_->m_pageBackground; }

    // Puts the texts in the boxes without leaving them, so the focus-loss rule does not rewrite
    // them: a text such as "300" stays until LeaveEdit.
    void SetColourTexts(const Texts& texts) const {
        for (int i = 0; i < 3; ++i) {
            SetText(Page(), kColourEdits[i], texts[i]);
        }
    }
    Texts ColourTexts() const {
        return {TextOf(Page(), IDC_EDIT_R), TextOf(Page(), IDC_EDIT_G), TextOf(Page(), IDC_EDIT_B)};
    }
    // Both buttons are looked at, so that a page with both or neither checked counts as neither
    // mode and fails whichever mode a test expects.
    bool FollowSelected() const {
        return IsChecked(Page(), IDC_RADIO_FOLLOW) && !IsChecked(Page(), IDC_RADIO_ALWAYS_ON);
    }
    bool AlwaysOnSelected() const {
        return IsChecked(Page(), IDC_RADIO_ALWAYS_ON) && !IsChecked(Page(), IDC_RADIO_FOLLOW);
    }
    // The colour inside the swatch's white ring, as on screen now.
    COLORREF SwatchColour() const {
        // The middle of the frame is (193 + 220) / 2 = 206 and (195 + 219) / 2 = 207, well inside
        // the fill. The pixel is what was painted last, so a test that changes the texts has to
        // repaint before asking.
        const RECT& frame = kSwatchFrame;
        return PixelAt(Page(), (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    }
    std::unique_ptr<Main_page> window_;
};

TEST_F(BackgroundPageTest, StartsAtFollowAndBlackAndShowsItsTexts) {
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_TRUE(FollowSelected());
    EXPECT_EQ(ColourTexts(), (Texts{L"0", L"0", L"0"}));
    EXPECT_EQ(SwatchColour(), RGB(0, 0, 0));
    EXPECT_EQ(TextOf(Page(), IDC_RADIO_FOLLOW), L"Follow Chroma Key On/Off (Default)");
    EXPECT_EQ(TextOf(Page(), IDC_RADIO_ALWAYS_ON), L"Alway On");
    // The list is compared whole: an added, missing or reordered static text fails, and so does a
    // changed line break. The notes have CR LF after "Note:" but the first has a bare LF between
    // its sentences.
    const std::vector<std::wstring> expected{
        L"Note:\r\nWhen the Chroma Key is on, the background color will be the dedicated color.\n"
        L"When the Chroma Key is off, the background color will be black.",
        L"Note:\r\nRegardless of whether the Chroma Key is On or Off, the background color will be the "
        L"dedicated "
        L"color.",
        L"R",
        L"G",
        L"B",
        L"Dedicated background color",
    };
    EXPECT_EQ(StaticTexts(Page()), expected);
}

// A click on "Set": the texts typed, the control ID of the radio chosen, and the four bytes
// expected, which are the mode (0 follow, 1 always on), then Y, Cb and Cr.
struct SetCase : named_cases::NamedCase {
    Texts typed;
    int radio;
    Bytes sent;
};

class BackgroundPageSet : public BackgroundPageTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(BackgroundPageSet, SendsModeAndConvertedColourWithoutReadingFirst) {
    const SetCase& c = GetParam();
    // The other radio is chosen first, so that choosing the wanted one is a real change even when
    // the page already starts with it.
    ChooseRadio(Page(), c.radio == IDC_RADIO_FOLLOW ? IDC_RADIO_ALWAYS_ON : IDC_RADIO_FOLLOW);
    ChooseRadio(Page(), c.radio);
    SetColourTexts(c.typed);
    Click(Page(), IDC_BUTTON_SET);

    const std::vector<sim::LogEntry> transfers = Transfers();
    // Exactly one transfer, the write: a read made before it would be logged as a second entry.
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].operation, sim::Operation::Write);
    EXPECT_EQ(transfers[0].index, 0x14u);
    EXPECT_EQ(transfers[0].bytes, c.sent);
    EXPECT_EQ(ResultText(), device::kWriteOkText);
    // The texts stay as typed; they are not replaced by what the converted colour would give when
    // turned back into RGB.
    EXPECT_EQ(ColourTexts(), c.typed);
    Repaint(Page());
    EXPECT_EQ(SwatchColour(), RGB(std::stoi(c.typed[0]), std::stoi(c.typed[1]), std::stoi(c.typed[2])))
        << "the swatch shows the colour sent";
}

// The colours agree with BT.709 in its 16 to 235 range. For red, Y is 16 + 0.2126 * 219 = 62.6,
// sent as 63, while Cr reaches its top value of 240. Black and white give Y 16 (0x10) and 235
// (0xEB) with both colour differences at 128 (0x80).
INSTANTIATE_TEST_SUITE_P(
    Colours, BackgroundPageSet,
    ::testing::Values(
        SetCase{"BlackFollow", {L"0", L"0", L"0"}, IDC_RADIO_FOLLOW, {0x00, 0x10, 0x80, 0x80}},
        SetCase{"WhiteAlwaysOn", {L"255", L"255", L"255"}, IDC_RADIO_ALWAYS_ON, {0x01, 0xEB, 0x80, 0x80}},
        SetCase{"Red", {L"255", L"0", L"0"}, IDC_RADIO_FOLLOW, {0x00, 63, 102, 240}},
        // Y is 89, not 88: the sum is rounded to single precision first.
        SetCase{"YRounding", {L"0", L"110", L"80"}, IDC_RADIO_FOLLOW, {0x00, 89, 126, 81}}),
    named_cases::CaseName());

// A record held by the device, in the byte order that "Set" sends, and what the page shows after
// reading it.
struct ReadCase : named_cases::NamedCase {
    Bytes held;
    bool alwaysOn;
    Texts shown;
};

class BackgroundPageRead : public BackgroundPageTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BackgroundPageRead, ShowsModeColourAndSwatch) {
    const ReadCase& c = GetParam();
    // The copy overwrites bytes in place and does not resize the record, so a case must not hold
    // more bytes than the record has.
    ASSERT_TRUE(sim::Update(
        [&](sim::State& s) { std::copy(c.held.begin(), c.held.end(), s.devices[0].background.begin()); }));
    // Start from the other mode and another colour, painted, so the read has
    // to change all of them.
    ChooseRadio(Page(), c.alwaysOn ? IDC_RADIO_FOLLOW : IDC_RADIO_ALWAYS_ON);
    SetColourTexts({L"1", L"2", L"3"});
    RepaintAll(Page());
    // Makes sure the starting colour really is on screen; otherwise a swatch that never changed
    // could pass for one the read had updated.
    ASSERT_EQ(SwatchColour(), RGB(1, 2, 3));

    Click(Page(), IDC_BUTTON_READ);
    Repaint(Page());

    EXPECT_EQ(AlwaysOnSelected(), c.alwaysOn);
    EXPECT_EQ(FollowSelected(), !c.alwaysOn);
    EXPECT_EQ(ColourTexts(), c.shown);
    EXPECT_EQ(ResultText(), device::kReadOkText);
    EXPECT_EQ(SwatchColour(), RGB(std::stoi(c.shown[0]), std::stoi(c.shown[1]), std::stoi(c.shown[2])));
    const std::vector<sim::LogEntry> transfers = Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].operation, sim::Operation::Read);
    // Reads use index 0x15, writes 0x14.
    EXPECT_EQ(transfers[0].index, 0x15u);
}

// A mode byte other than zero shows as always on, as 0x02 and 0xFF prove. The all-zero record is
// not black: with Cb and Cr 128 below neutral, red and blue fall below zero and are held at 0,
// while green becomes about 1.164 * -16 + (0.213 + 0.533) * 128 = 76.9, shown as 77.
INSTANTIATE_TEST_SUITE_P(
    Records, BackgroundPageRead,
    ::testing::Values(ReadCase{"BlackFollow", {0x00, 0x10, 0x80, 0x80}, false, {L"0", L"0", L"0"}},
                      ReadCase{"WhiteAlwaysOn", {0x01, 0xEB, 0x80, 0x80}, true, {L"255", L"255", L"255"}},
                      ReadCase{"AllZero", {0x00, 0x00, 0x00, 0x00}, false, {L"0", L"77", L"0"}},
                      ReadCase{"Mode02", {0x02, 0x10, 0x80, 0x80}, true, {L"0", L"0", L"0"}},
                      ReadCase{"ModeFF", {0xFF, 0x10, 0x80, 0x80}, true, {L"0", L"0", L"0"}}),
    named_cases::CaseName());

struct RoundTripCase : named_cases::NamedCase {
    Texts typed;
    Bytes sentColour;  // Y, Cb, Cr; empty: not checked
    Texts readBack;
};

class BackgroundPageRoundTrip : public BackgroundPageTest,
                                public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(BackgroundPageRoundTrip, SetThenRead) {
    const RoundTripCase& c = GetParam();
    SetColourTexts(c.typed);
    Click(Page(), IDC_BUTTON_SET);
    const std::vector<sim::LogEntry> sent = Transfers();
    ASSERT_EQ(sent.size(), 1u);
    if (!c.sentColour.empty()) {
        // Byte 0 is the mode, so the colour starts one byte further on.
        EXPECT_EQ(Bytes(sent[0].bytes.begin() + 1, sent[0].bytes.end()), c.sentColour);
    }

    // Other texts go in before the read, so that the values found afterwards must have come from
    // the device and are not left over from typing.
    SetColourTexts({L"9", L"9", L"9"});
    Click(Page(), IDC_BUTTON_READ);
    EXPECT_EQ(ColourTexts(), c.readBack);
}

// Rounding to whole bytes loses a little. Green is sent as 173, 42, 26, and blue then comes back
// as about 1.164 * 157 - 2.112 * 86 = 1.1, shown as 1 instead of 0.
INSTANTIATE_TEST_SUITE_P(
    Colours, BackgroundPageRoundTrip,
    ::testing::Values(RoundTripCase{"GreenDrifts", {L"0", L"255", L"0"}, {173, 42, 26}, {L"0", L"255", L"1"}},
                      RoundTripCase{"Unchanged", {L"100", L"150", L"200"}, {}, {L"100", L"150", L"200"}}),
    named_cases::CaseName());

struct NoDataCase : named_cases::NamedCase {
    int button;
    bool attached;  // false: no device; true: the next transfer fails
    const wchar_t* result;
};

class BackgroundPageWithoutData : public BackgroundPageTest,
                                  public ::testing::WithParamInterface<NoDataCase> {};

// The device holds a record other than what the page shows, so a read passed
// off as data would show.
TEST_P(BackgroundPageWithoutData, LeavesRadiosTextsAndSwatchAsTheyWere) {
    const NoDataCase& c = GetParam();
    ASSERT_TRUE(sim::Update([&](sim::State& s) {
        s.devices[0].background = {0x00, 0x10, 0x80, 0x80};
        s.scsi = c.attached;
        // The failure is armed for one transfer, before the radio and the texts are set. These
        // steps must therefore cause no transfer of their own, or they would use it up and the
        // click would succeed.
        s.failNext = c.attached ? 1 : 0;
    }));
    ChooseRadio(Page(), IDC_RADIO_ALWAYS_ON);
    const Texts typed{L"10", L"20", L"30"};
    SetColourTexts(typed);
    RepaintAll(Page());

    // Set up before the click, so that a warning box opened during it is noticed. The outcome is
    // expected in the result text alone.
    ModalWatcher warning(device::kWarningCaption);
    Click(Page(), c.button);

    EXPECT_FALSE(warning.Seen());
    EXPECT_EQ(ResultText(), c.result);
    EXPECT_TRUE(AlwaysOnSelected());
    EXPECT_EQ(ColourTexts(), typed);
    // Painted again after the click, so the pixel shows the page's present state and not the
    // picture from before the failure.
    RepaintAll(Page());
    EXPECT_EQ(SwatchColour(), RGB(10, 20, 30));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, BackgroundPageWithoutData,
    ::testing::Values(NoDataCase{"ReadNoDevice", IDC_BUTTON_READ, false, device::kDeviceNotFoundText},
                      NoDataCase{"ReadFailed", IDC_BUTTON_READ, true, device::kReadFailedText},
                      NoDataCase{"SetNoDevice", IDC_BUTTON_SET, false, device::kDeviceNotFoundText},
                      NoDataCase{"WriteFailed", IDC_BUTTON_SET, true, device::kWriteFailedText}),
    named_cases::CaseName());

// A text typed into one edit, the text expected there once the edit is left, and the swatch's
// value for that component.
struct FocusLossCase {
    const wchar_t* typed;
    const wchar_t* kept;
    int swatch;  // the component the swatch then shows
};

// GoogleTest finds this by argument lookup and uses it to print the case. Each wide character is
// narrowed to a char, which suits the ASCII texts used here.
void PrintTo(const FocusLossCase& c, std::ostream* out) {
    *out << '"' << std::string(c.typed, c.typed + std::wcslen(c.typed)) << '"';
}

class BackgroundPageFocusLoss : public BackgroundPageTest,
                                public ::testing::WithParamInterface<FocusLossCase> {};

// One rule for all three edits; each repaints the swatch.
TEST_P(BackgroundPageFocusLoss, RewritesOnlyOutOfRangeAndEmpty) {
    const FocusLossCase& c = GetParam();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // All three edits start again from 0, so that the result of the previous round does not
        // carry over into this one.
        SetColourTexts({L"0", L"0", L"0"});
        RepaintAll(Page());
        SetText(Page(), kColourEdits[i], c.typed);
        LeaveEdit(Page(), kColourEdits[i]);
        Repaint(Page());

        // The two edits that were not touched must still read "0": leaving one edit does not
        // rewrite the others.
        Texts expected{L"0", L"0", L"0"};
        expected[i] = c.kept;
        EXPECT_EQ(ColourTexts(), expected);
        std::array<int, 3> colour{};
        colour[i] = c.swatch;
        EXPECT_EQ(SwatchColour(), RGB(colour[0], colour[1], colour[2]));
    }
}

// What counts is the value, not the spelling. "abc" has the value 0 and "12ab" the value 12, both
// in range, so the texts stay, as do a leading zero or space. Values above 255 become "255", even
// one too large for 32 bits, and "-4" and the empty text become "0".
INSTANTIATE_TEST_SUITE_P(Typed, BackgroundPageFocusLoss,
                         ::testing::Values(FocusLossCase{L"300", L"255", 255},
                                           FocusLossCase{L"256", L"255", 255},
                                           FocusLossCase{L"99999999999", L"255", 255},
                                           FocusLossCase{L"255", L"255", 255}, FocusLossCase{L"-4", L"0", 0},
                                           FocusLossCase{L"", L"0", 0}, FocusLossCase{L"abc", L"abc", 0},
                                           FocusLossCase{L"012", L"012", 12}, FocusLossCase{L" 7", L" 7", 7},
                                           FocusLossCase{L"12ab", L"12ab", 12}));

TEST_F(BackgroundPageTest, SwatchIsFramedBesideTheBEdit) {
    SetColourTexts({L"10", L"20", L"30"});
    RepaintAll(Page());
    const RECT& f = kSwatchFrame;
    // The edit's size and top, clear of the edit and inside the page.
    EXPECT_EQ(f.left - kBEdit.left, 38);
    // These lines compare the written constants with each other; it is the pixel checks further
    // down that tie the frame to what the program paints.
    EXPECT_EQ(f.right - f.left, kBEdit.right - kBEdit.left);
    EXPECT_EQ(f.top, kBEdit.top);
    EXPECT_EQ(f.bottom, kBEdit.bottom);
    EXPECT_GT(f.left, kBEdit.right);
    EXPECT_LT(f.right, Page().GetClientRect().right);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF fill = RGB(10, 20, 30);

    // Frame: the outermost pixels, right and bottom edges exclusive.
    for (POINT p : {POINT{f.left, f.top}, POINT{f.right - 1, f.top}, POINT{f.left, f.bottom - 1},
                    POINT{f.right - 1, f.bottom - 1}, POINT{(f.left + f.right) / 2, f.top}}) {
        // With the frame at 193, 195, 220, 219 the corners are at x 193 and 219 and y 195 and 218.
        EXPECT_EQ(PixelAt(Page(), p.x, p.y), black) << p.x << "," << p.y;
    }
    // Ring: one pixel inside the frame.
    for (POINT p :
         {POINT{f.left + 1, f.top + 1}, POINT{f.right - 2, f.bottom - 2}, POINT{f.left + 1, f.bottom - 2}}) {
        EXPECT_EQ(PixelAt(Page(), p.x, p.y), white) << p.x << "," << p.y;
    }
    // Fill: everything inside the ring.
    for (POINT p : {POINT{f.left + 2, f.top + 2}, POINT{f.right - 3, f.bottom - 3},
                    POINT{(f.left + f.right) / 2, (f.top + f.bottom) / 2}}) {
        // Two pixels in from each side, one for the frame and one for the ring, the fill runs from
        // 195, 197 to 217, 216.
        EXPECT_EQ(PixelAt(Page(), p.x, p.y), fill) << p.x << "," << p.y;
    }
    // Nothing of it outside the frame.
    for (POINT p : {POINT{f.left - 1, f.top + 3}, POINT{f.right, f.top + 3}, POINT{f.left + 3, f.top - 1},
                    POINT{f.left + 3, f.bottom}}) {
        // The first pixels beyond each side: x 192 and 220, y 194 and 219. Right and bottom are
        // exclusive, so f.right and f.bottom themselves already lie outside.
        const COLORREF outside = PixelAt(Page(), p.x, p.y);
        EXPECT_NE(outside, black) << p.x << "," << p.y;
        EXPECT_NE(outside, fill) << p.x << "," << p.y;
    }
}

// A text put in all three edits and the value each colour component must then be painted with.
struct LongTextCase : named_cases::NamedCase {
    std::wstring text;
    int component;
};

class BackgroundPageSwatchText : public BackgroundPageTest,
                                 public ::testing::WithParamInterface<LongTextCase> {};

// Texts of any length paint, each as the low 8 bits of its whole value.
TEST_P(BackgroundPageSwatchText, PaintsTheLowEightBitsOfTheWholeValue) {
    const LongTextCase& c = GetParam();
    SetColourTexts({c.text, c.text, c.text});
    // Confirms that the edit holds the whole text. Had it been cut short, the long cases would
    // test less than their names say.
    ASSERT_EQ(ColourTexts()[2], c.text);
    RepaintAll(Page());
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_EQ(SwatchColour(), RGB(c.component, c.component, c.component));
    EXPECT_EQ(PixelAt(Page(), kSwatchFrame.left, kSwatchFrame.top), RGB(0, 0, 0));
}

// 2561 is 0xA01, whose low byte is 1, and -1 ends in 0xFF, so it paints 255; no edit is left here,
// so neither is brought into range first. The long numbers stop at the signed 32-bit limits:
// 2147483647 ends in 0xFF and -2147483648 in 0x00. Digits are read up to the first letter, hence
// 77.
INSTANTIATE_TEST_SUITE_P(
    Lengths, BackgroundPageSwatchText,
    ::testing::Values(LongTextCase{"Zeros", L"0000", 0}, LongTextCase{"TrailingLetters", L"12ab", 12},
                      LongTextCase{"MinusOne", L"-1", 255}, LongTextCase{"FourDigits", L"2561", 0x01},
                      LongTextCase{"TenThousandNines", std::wstring(10000, L'9'), 255},
                      LongTextCase{"TenThousandNegative", L"-" + std::wstring(9999, L'9'), 0},
                      LongTextCase{"TenThousandMostlyLetters", L"77" + std::wstring(9998, L'x'), 77}),
    named_cases::CaseName());

// The swatch draws with its own pen and brush and gives the DC back as it was.
TEST_F(BackgroundPageTest, PreviewIgnoresAndRestoresTheObjectsInTheDc) {
    SetColourTexts({L"10", L"20", L"30"});
    const RECT client = Page().GetClientRect();
    fw::CClientDC screen(Page().GetSafeHwnd());
    // The bitmap is as large as the page's client area, so the swatch's page coordinates hold in
    // it unchanged.
    const fw::MemoryDC memory(screen.GetSafeHdc(), client.right, client.bottom);
    const HDC dc = memory.GetSafeHdc();
    ASSERT_NE(dc, nullptr);
    // Pen and brush are declared outside the inner block, so the guards that select them end
    // first; GDI does not delete a pen or brush that is still selected into a DC.
    fw::GdiObject<HPEN> redPen(::CreatePen(PS_SOLID, 3, RGB(255, 0, 0)));
    fw::GdiObject<HBRUSH> blueBrush(::CreateSolidBrush(RGB(0, 0, 255)));
    {
        // A thick red pen and a blue brush are easy to tell from the swatch's own colours: if the
        // drawing used what it found in the DC, the pixels below would show it.
        fw::SelectGuard selectPen(dc, redPen.Get());
        fw::SelectGuard selectBrush(dc, blueBrush.Get());

        Page().DrawColourPreview(dc);

        const RECT& f = kSwatchFrame;
        // One row, three neighbouring pixels: frame at x 193, ring at 194, fill at 195.
        EXPECT_EQ(::GetPixel(dc, f.left, f.top + 3), RGB(0, 0, 0));
        EXPECT_EQ(::GetPixel(dc, f.left + 1, f.top + 3), RGB(255, 255, 255));
        EXPECT_EQ(::GetPixel(dc, f.left + 2, f.top + 3), RGB(10, 20, 30));
        // Asked while both guards are still alive, so this sees what the drawing left selected and
        // not what the guards put back.
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), redPen.Get());
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_BRUSH), blueBrush.Get());
    }
}

}  // namespace
