// The screen colour picker on the real page, with the platform's cursor,
// pixel and raw input calls played by the test: starting to pick, the pick
// itself, which raw input records pick, and the ways out of picking.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ChromaPageTestSupport.h"
#include "DebugOutputCapture.h"
#include "PickerTestSupport.h"
#include "device/ResultMessages.h"
#include "framework/Gdi.h"
#include "settings/ColourConversion.h"
#include "tests/NamedCase.h"

using namespace chroma_testing;
using namespace picker_testing;
using testing_support::DebugOutputCapture;
using testing_support::ResultText;

namespace {

// Drives the picker through its whole life with a fake platform: "Pen" starts it, a WM_INPUT
// message makes the page fetch a raw input record, and a whole left press ends it by reading the
// pixel under the cursor. Tests first set the fake's answers, then send the message, then compare
// the page, the global g_bPicking and what the fake recorded. Parameterised suites cover the
// colour conversion, the accepted and rejected records and the presses that fail to read a pixel.
// The rest covers the cursor file, closing the window while picking, and the press decision called
// directly.
constexpr wchar_t kSizeTrace[] = L"GetRawInputData does not return correct size !\n";
constexpr DWORD kNormalArrow = 32512;  // OCR_NORMAL

class Picker : public PickingPageTest {
protected:
    void PressPen() const { Click(IDC_BUTTON_PEN); }
    // SendMessage returns only after the page has handled the message, so callers can check the
    // outcome on the next line without pumping. The handle is just a token for the fake; the
    // record comes from the fake's own fields.
    void SendRawInput() const {
        Page().SendMessage(WM_INPUT, RIM_INPUT, reinterpret_cast<LPARAM>(FakePickerPlatform::kHandle));
    }
    bool Minimised() const { return ::IsIconic(Window().GetSafeHwnd()) != FALSE; }

    // Still waiting for the press: nothing of the page changed since `before`.
    void ExpectStillPicking(const PageValues& before) const {
        EXPECT_TRUE(g_bPicking);
        EXPECT_FALSE(testing_support::IsEnabled(Page(), IDC_BUTTON_PEN));
        EXPECT_TRUE(Minimised());
        EXPECT_EQ(Values(), before);
        EXPECT_EQ(fake_.restores, 0);
    }

    // Holds both sides of the conversation: the answers a test sets (pixel, cursor, record, sizes,
    // failures) and the calls it recorded (pixelReads, restores, systemCursorsSet, headerSizes).
    FakePickerPlatform fake_;
};

TEST_F(Picker, PenStartsPicking) {
    // The page must start out with a result text, or the check below that "Pen" empties it would
    // prove nothing.
    ASSERT_EQ(ResultText(), device::kConnectedText);
    ASSERT_FALSE(Minimised());
    const PageValues before = Values();

    PressPen();

    EXPECT_TRUE(g_bPicking);
    EXPECT_TRUE(Minimised());
    EXPECT_FALSE(testing_support::IsEnabled(Page(), IDC_BUTTON_PEN));
    EXPECT_EQ(ResultText(), L"");
    EXPECT_EQ(Values(), before);
    EXPECT_EQ(fake_.restores, 0);
    EXPECT_TRUE(fake_.pixelReads.empty());
}

// ---- The pick --------------------------------------------------------------

struct PickCase : named_cases::NamedCase {
    COLORREF colour;
    // The expected YCbCr triple. Black gives Y 16 and white Y 235, both with Cb and Cr at 128;
    // full blue gives the largest Cb here, 240, and full red the largest Cr, also 240.
    int y;
    int cb;
    int cr;
};
class PickedColour : public Picker, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickedColour, SetsAllThreeGroupsAndEndsPicking) {
    const PickCase& c = GetParam();
    fake_.pixel = c.colour;
    PressPen();
    // Emptied after "Pen", so that whatever the log holds at the end was caused by the pick.
    ASSERT_TRUE(sim::ClearLog());

    SendRawInput();

    const std::wstring rgb = Triple(GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour));
    const std::wstring ycbcr = Triple(c.y, c.cb, c.cr);
    for (const GroupIds* group : {&kReference, &kBottom, &kTop}) {
        EXPECT_EQ(RgbOf(*group), rgb) << group->name;
        EXPECT_EQ(YCbCrOf(*group), ycbcr) << group->name;
    }
    // Positions are compared for the bottom and top groups only; they must agree with the YCbCr
    // text of the same group.
    EXPECT_EQ(PositionsOf(kBottom), ycbcr);
    EXPECT_EQ(PositionsOf(kTop), ycbcr);

    ASSERT_EQ(fake_.pixelReads.size(), 1u);
    EXPECT_EQ(fake_.pixelReads[0].x, fake_.cursor.x);
    EXPECT_EQ(fake_.pixelReads[0].y, fake_.cursor.y);
    EXPECT_FALSE(g_bPicking);
    EXPECT_TRUE(testing_support::IsEnabled(Page(), IDC_BUTTON_PEN));
    EXPECT_FALSE(Minimised());
    EXPECT_TRUE(Window().IsWindowVisible());
    EXPECT_EQ(fake_.restores, 1);
    EXPECT_EQ(ResultText(), L"");
    EXPECT_TRUE(sim::Load().log.empty());  // nothing goes to the device until "Set"
    // The raw input calls take the header size from the caller, so each size the page passed is
    // checked.
    for (UINT headerSize : fake_.headerSizes) {
        EXPECT_EQ(headerSize, sizeof(RAWINPUTHEADER));
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, PickedColour,
                         ::testing::Values(PickCase{"Black", RGB(0, 0, 0), 16, 128, 128},
                                           PickCase{"White", RGB(255, 255, 255), 235, 128, 128},
                                           PickCase{"Red", RGB(255, 0, 0), 63, 102, 240},
                                           PickCase{"Green", RGB(0, 255, 0), 173, 42, 26},
                                           PickCase{"Blue", RGB(0, 0, 255), 32, 240, 118},
                                           PickCase{"Mixed", RGB(100, 150, 200), 139, 155, 104}),
                         named_cases::CaseName());

// A pick shows the exact colour read from the screen, not one converted to YCbCr and back. Here
// 100,150,200 becomes 139,155,104; moving the bottom Cb to 200 makes that group's RGB come from
// 139,200,104, while the top and reference groups keep the picked RGB.
TEST_F(Picker, AfterAPickOnlyTheMovedGroupIsConverted) {
    fake_.pixel = RGB(100, 150, 200);
    PressPen();
    SendRawInput();
    ASSERT_EQ(RgbOf(kBottom), L"100,150,200");

    Scroll(IDC_SLIDER_BOTTOM_CB, 200);

    const settings::Rgb converted = settings::YCbCrToRgb(139, 200, 104);
    EXPECT_EQ(YCbCrOf(kBottom), L"139,200,104");
    EXPECT_EQ(RgbOf(kBottom), Triple(converted.r, converted.g, converted.b));
    // Makes sure the move really changed the colour; otherwise a group that was never converted
    // could pass unnoticed.
    EXPECT_NE(RgbOf(kBottom), L"100,150,200");
    EXPECT_EQ(RgbOf(kTop), L"100,150,200");
    EXPECT_EQ(RgbOf(kReference), L"100,150,200");
}

// ---- Which raw input records pick ------------------------------------------

struct RecordCase : named_cases::NamedCase {
    bool picking;  // "Pen" pressed first
    std::vector<std::uint8_t> record;
    UINT querySize;    // 0: the record's size
    UINT fetchedSize;  // 0: the bytes copied
    bool queryFails;
    bool fetchFails;
    // Whether the record must end picking. In the cases below this takes a mouse record with the
    // left press bit, fetched whole, while picking is on.
    bool picks;
    // Whether the size trace is expected, exactly once. It is independent of picks: a record can
    // be traced and still pick.
    bool sizeTrace;
};
// A mouse record of full size with both size overrides at 0 and no failures, so the queried and
// fetched sizes agree and no trace is due. Only the button flags and the picking state differ
// between these cases.
RecordCase Mouse(const char* name, USHORT flags, bool picking, bool picks) {
    return {name,  picking, RecordBytes(RIM_TYPEMOUSE, flags, kMouseRecordSize), 0, 0, false, false,
            picks, false};
}

class RawInputRecords : public Picker, public ::testing::WithParamInterface<RecordCase> {};

// Each case has one of three outcomes: the press picks, picking goes on with the page untouched,
// or picking was never on and nothing happens at all. The trace is counted in every case.
TEST_P(RawInputRecords, OnlyAWholeLeftPressWhilePickingPicks) {
    const RecordCase& c = GetParam();
    fake_.pixel = RGB(10, 20, 30);
    fake_.record = c.record;
    fake_.querySize = c.querySize;
    fake_.fetchedSize = c.fetchedSize;
    fake_.queryFails = c.queryFails;
    fake_.fetchFails = c.fetchFails;
    if (c.picking) {
        PressPen();
    }
    const PageValues before = Values();
    // Started right before the message, so output from pressing "Pen" is not counted.
    DebugOutputCapture trace;

    SendRawInput();

    if (c.picks) {
        EXPECT_FALSE(g_bPicking);
        EXPECT_EQ(RgbOf(kReference), L"10,20,30");
        EXPECT_EQ(fake_.restores, 1);
    } else if (c.picking) {
        ExpectStillPicking(before);
        EXPECT_TRUE(fake_.pixelReads.empty());
    } else {
        EXPECT_FALSE(g_bPicking);
        EXPECT_EQ(Values(), before);
        EXPECT_TRUE(fake_.pixelReads.empty());
        EXPECT_EQ(fake_.restores, 0);
    }
    int traces = 0;
    // Only an exact match counts, so unrelated debug output cannot disturb the result.
    for (const std::wstring& text : trace.Texts()) {
        traces += text == kSizeTrace ? 1 : 0;
    }
    EXPECT_EQ(traces, c.sizeTrace ? 1 : 0);
}

// A keyboard record whose bytes where a mouse record keeps its button flags
// hold the left-press bit.
std::vector<std::uint8_t> KeyboardRecord() {
    std::vector<std::uint8_t> bytes =
        RecordBytes(RIM_TYPEKEYBOARD, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize);
    return bytes;
}

// The offset just past the button flags. A record cut here still contains the left press bit, so
// only a check of the whole length can turn it down.
constexpr size_t kButtonFlagsEnd =
    offsetof(RAWINPUT, data) + offsetof(RAWMOUSE, usButtonFlags) + sizeof(USHORT);
// Serves twice: as the length of a real record, and as a queried size that the fetch then does not
// reach.
constexpr UINT kLargerRecord = static_cast<UINT>(sizeof(RAWINPUT) + 32);

// The size cases separate the trace from the pick. QueriedLargerThanFetched announces
// sizeof(RAWINPUT) + 32 bytes but delivers kMouseRecordSize: the sizes differ, so there is a
// trace, yet a whole mouse record arrived, so it picks. FetchedShorterThanQueried delivers 8 bytes
// too few: a trace and no pick. QueriedSizeBelowAHeader announces only 8 bytes and expects
// neither. The keyboard and HID records carry the left press bit where a mouse record has its
// flags, so the record type must be checked before them.
INSTANTIATE_TEST_SUITE_P(
    Records, RawInputRecords,
    ::testing::Values(
        Mouse("Move", 0, true, false), Mouse("Wheel", RI_MOUSE_WHEEL, true, false),
        Mouse("RightPress", RI_MOUSE_RIGHT_BUTTON_DOWN, true, false),
        Mouse("MiddlePress", RI_MOUSE_MIDDLE_BUTTON_DOWN, true, false),
        Mouse("LeftRelease", RI_MOUSE_LEFT_BUTTON_UP, true, false),
        Mouse("LeftPressNotPicking", RI_MOUSE_LEFT_BUTTON_DOWN, false, false),
        Mouse("RightPressNotPicking", RI_MOUSE_RIGHT_BUTTON_DOWN, false, false),
        Mouse("LeftPress", RI_MOUSE_LEFT_BUTTON_DOWN, true, true),
        Mouse("LeftPressWithRightRelease", RI_MOUSE_LEFT_BUTTON_DOWN | RI_MOUSE_RIGHT_BUTTON_UP, true, true),
        RecordCase{"Keyboard", true, KeyboardRecord(), 0, 0, false, false, false, false},
        RecordCase{"Hid", true, RecordBytes(RIM_TYPEHID, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize), 0, 0,
                   false, false, false, false},
        // Cut short, though the button flags are in it.
        RecordCase{"MouseCutAfterFlags", true,
                   RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kButtonFlagsEnd), 0, 0, false, false,
                   false, false},
        RecordCase{"MouseOneByteShort", true,
                   RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize - 1), 0, 0, false,
                   false, false, false},
        RecordCase{"HeaderOnly", true,
                   RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, sizeof(RAWINPUTHEADER)), 0, 0, false,
                   false, false, false},
        RecordCase{"SizeQueryFails", true,
                   RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize), 0, 0, true, false,
                   false, false},
        // A failed or short fetch is a size other than the queried one: said in the trace.
        RecordCase{"FetchFails", true,
                   RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize), 0, 0, false, true,
                   false, true},
        RecordCase{"FetchedLessThanAHeader", true,
                   RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize), 0, 8, false,
                   false, false, true},
        RecordCase{"QueriedSizeBelowAHeader", true,
                   RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize), 8, 0, false,
                   false, false, false},
        // The two sizes disagree: the trace, then what was fetched decides.
        RecordCase{"FetchedShorterThanQueried", true,
                   RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize), 0,
                   static_cast<UINT>(kMouseRecordSize - 8), false, false, false, true},
        RecordCase{"QueriedLargerThanFetched", true,
                   RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize), kLargerRecord, 0,
                   false, false, true, true},
        // Larger than the inline buffer: fetched into a heap buffer.
        RecordCase{"LargerRecord", true, RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kLargerRecord),
                   0, 0, false, false, true, false}),
    named_cases::CaseName());

// The first press turns picking off, so the second one must not even read a pixel: the count stays
// at 1 although the fake now offers another colour.
TEST_F(Picker, OnlyTheFirstPressPicks) {
    fake_.pixel = RGB(10, 20, 30);
    PressPen();
    SendRawInput();
    fake_.pixel = RGB(200, 100, 50);
    SendRawInput();
    EXPECT_EQ(RgbOf(kReference), L"10,20,30");
    EXPECT_EQ(fake_.pixelReads.size(), 1u);
    EXPECT_EQ(fake_.restores, 1);
}

// ---- A press that cannot pick keeps picking on ----------------------------

struct UnreadableCase : named_cases::NamedCase {
    bool cursorFails;
    // CLR_INVALID is what GetPixel returns when it fails, so it must be taken as a failure and not
    // as a colour.
    COLORREF pixel;
};
class UnreadablePress : public Picker, public ::testing::WithParamInterface<UnreadableCase> {};

// A press that yields no colour must leave everything as it was, including the hidden window and
// the replaced cursors, so that the user can simply click again. The restore count of 1 at the end
// shows that the failed press restored nothing.
TEST_P(UnreadablePress, KeepsPickingAndTheNextPressTriesAgain) {
    const UnreadableCase& c = GetParam();
    PressPen();
    const PageValues before = Values();
    fake_.cursorFails = c.cursorFails;
    fake_.pixel = c.pixel;

    SendRawInput();
    ExpectStillPicking(before);

    fake_.cursorFails = false;
    fake_.pixel = RGB(100, 150, 200);
    SendRawInput();
    EXPECT_FALSE(g_bPicking);
    EXPECT_EQ(RgbOf(kReference), L"100,150,200");
    EXPECT_EQ(YCbCrOf(kReference), L"139,155,104");
    EXPECT_EQ(fake_.restores, 1);
}

// The cursor case offers a valid pixel, RGB(1, 2, 3), so a page that ignored the failed cursor
// position would pick it and be caught.
INSTANTIATE_TEST_SUITE_P(Failures, UnreadablePress,
                         ::testing::Values(UnreadableCase{"PixelUnreadable", false, CLR_INVALID},
                                           UnreadableCase{"CursorPositionUnreadable", true, RGB(1, 2, 3)}),
                         named_cases::CaseName());

// ---- The picking cursor -----------------------------------------------------

TEST_F(Picker, PenWithoutACursorFileStillPicks) {
    TempFolder empty;
    {
        // The cursor file is looked for in the current directory, so an empty one stands for a
        // missing file. The inner block ends the change before the folder goes away, as Windows
        // does not remove a directory that is still in use as the current one.
        ScopedCurrentDirectory inEmptyFolder(empty.Path());
        PressPen();
    }
    EXPECT_TRUE(g_bPicking);
    EXPECT_TRUE(Minimised());
    EXPECT_FALSE(testing_support::IsEnabled(Page(), IDC_BUTTON_PEN));
    EXPECT_TRUE(fake_.systemCursorsSet.empty());  // never with a null cursor

    fake_.pixel = RGB(0, 0, 255);
    SendRawInput();
    EXPECT_FALSE(g_bPicking);
    EXPECT_EQ(RgbOf(kReference), L"0,0,255");
}

// With the file present, "Pen" must load it and hand over a non-null cursor once, under the id of
// the normal arrow.
TEST_F(Picker, PenMakesTheCursorFileTheNormalArrow) {
    TempFolder folder;
    folder.AddPickingCursor();
    {
        ScopedCurrentDirectory inFolder(folder.Path());
        PressPen();
    }
    ASSERT_EQ(fake_.systemCursorsSet.size(), 1u);
    EXPECT_NE(fake_.systemCursorsSet[0].first, nullptr);
    EXPECT_EQ(fake_.systemCursorsSet[0].second, kNormalArrow);
    EXPECT_TRUE(g_bPicking);
}

// SetSystemCursor takes over the cursor only when it succeeds. After a refusal it still belongs to
// the page, which has to destroy it or leak it; picking goes on with the old cursor.
TEST_F(Picker, ACursorTheSystemRefusesIsDestroyed) {
    TempFolder folder;
    folder.AddPickingCursor();
    fake_.setSystemCursorResult = FALSE;
    {
        ScopedCurrentDirectory inFolder(folder.Path());
        PressPen();
    }
    ASSERT_EQ(fake_.systemCursorsSet.size(), 1u);
    // Zeroed so that a failing GetIconInfo, the expected outcome, leaves null bitmaps for the two
    // wrappers below.
    ICONINFO info{};
    const BOOL stillThere = ::GetIconInfo(fake_.systemCursorsSet[0].first, &info);
    // GetIconInfo hands out copies of the cursor's bitmaps, the caller's to delete.
    const fw::GdiObject<HBITMAP> mask(info.hbmMask);
    const fw::GdiObject<HBITMAP> colour(info.hbmColor);
    EXPECT_FALSE(stillThere);
    EXPECT_TRUE(g_bPicking);
}

// ---- Leaving the program while picking -------------------------------------

TEST_F(Picker, ClosingWhilePickingRestoresTheCursors) {
    PressPen();
    // Destroys the window inside the test body, while the fake is still there to count the
    // restore. The system cursors are shared by the whole desktop, so a replaced one would outlast
    // the program.
    window_.reset();
    EXPECT_EQ(fake_.restores, 1);
    EXPECT_FALSE(g_bPicking);
}

// The counterpart: without a pick under way there is nothing to undo, so closing must not touch
// the cursors.
TEST_F(Picker, ClosingWhenNotPickingLeavesTheCursorsAlone) {
    window_.reset();
    EXPECT_EQ(fake_.restores, 0);
}

// ---- The decision on its own -----------------------------------------------

TEST(PickPress, NeedsAWholeMouseRecord) {
    // The buffer always holds a complete RAWINPUT and only the size passed along varies. One byte
    // less than kMouseRecordSize must be refused even though the flags can be read, and so must a
    // null record with a good size or a good press while picking is off.
    const std::vector<std::uint8_t> press =
        RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, sizeof(RAWINPUT));
    const auto* input = reinterpret_cast<const RAWINPUT*>(press.data());
    EXPECT_TRUE(chroma::IsPickPress(input, kMouseRecordSize, true));
    EXPECT_TRUE(chroma::IsPickPress(input, sizeof(RAWINPUT), true));
    EXPECT_FALSE(chroma::IsPickPress(input, kMouseRecordSize - 1, true));
    EXPECT_FALSE(chroma::IsPickPress(input, 0, true));
    EXPECT_FALSE(chroma::IsPickPress(input, kMouseRecordSize, false));
    EXPECT_FALSE(chroma::IsPickPress(nullptr, kMouseRecordSize, true));
}

}  // namespace
