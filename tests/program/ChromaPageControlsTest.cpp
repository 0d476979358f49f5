// The chroma key page's controls kept in step: initial values, the trackbar
// rule, the capture-released rule and the focus-loss rule, each confined to
// its own group.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "ChromaPageTestSupport.h"
#include "settings/ColourConversion.h"
#include "tests/NamedCase.h"

using namespace chroma_testing;

namespace {

// Drives the page with scroll, release, typing and click messages, then reads its boxes and
// trackbars back as comma-separated triples. PlaceOf turns a control's id into its group, the
// opposite group and its component, so a parameterized test can change one value, expect 0 for the
// other two, and check that the opposite group and the Reference still show their start values.
// Expected RGB texts come from settings::YCbCrToRgb through RgbText, so these tests show that the
// page applies that conversion, not that its numbers are right. Expectations of 0 rely on each
// test beginning with the page's start values.
std::wstring RgbText(int y, int cb, int cr) {
    const settings::Rgb rgb = settings::YCbCrToRgb(y, cb, cr);
    return Triple(rgb.r, rgb.g, rgb.b);
}

// Where a box or trackbar sits: its group and its component (0 Y, 1 Cb, 2 Cr).
struct Place {
    const GroupIds* group;
    const GroupIds* other;
    int component;
};

// Searches the boxes and trackbars together, since both arrays keep the same component order:
// IDC_SLIDER_TOP_CB gives kTop, kBottom and 1. RGB boxes and Reference controls are not searched
// and count as a failure.
Place PlaceOf(int id) {
    for (const GroupIds* group : {&kBottom, &kTop}) {
        for (int i = 0; i < 3; ++i) {
            if (group->ycbcr[i] == id || group->sliders[i] == id) {
                return {group, group == &kBottom ? &kTop : &kBottom, i};
            }
        }
    }
    ADD_FAILURE() << "not a Bottom or Top control: " << id;
    // ADD_FAILURE does not leave the function, so a usable Place must still be returned; the test
    // then runs on without null group pointers, but is already marked as failed.
    return {&kBottom, &kTop, 0};
}

class ChromaPageControls : public ChromaPageTest {
protected:
    // The other group and the Reference as the page starts.
    void ExpectUntouched(const GroupIds& group) const {
        EXPECT_EQ(YCbCrOf(group), L"0,0,0") << group.name;
        // YCbCr 0,0,0 is not black: Cb and Cr of 0 lie 128 below their neutral value, which leaves
        // a green of 77.
        EXPECT_EQ(RgbOf(group), L"0,77,0") << group.name;
        EXPECT_EQ(PositionsOf(group), L"0,0,0") << group.name;
    }
    // Unlike the other two groups, the Reference starts with an RGB of 0,0,0 beside its YCbCr of
    // 0,0,0, so its RGB row must not be checked against RgbText.
    void ExpectReferenceUntouched() const {
        EXPECT_EQ(YCbCrOf(kReference), L"0,0,0");
        EXPECT_EQ(RgbOf(kReference), L"0,0,0");
    }
};

TEST_F(ChromaPageControls, StartsWithTheInitialValues) {
    for (const GroupIds* group : {&kBottom, &kTop}) {
        ExpectUntouched(*group);
    }
    ExpectReferenceUntouched();
    for (int id : {IDC_BUTTON_PEN, IDC_BUTTON_READ, IDC_BUTTON_SET}) {
        EXPECT_TRUE(testing_support::IsEnabled(Page(), id)) << id;
    }
    for (int id : kBottom.sliders) {
        // The range 0 to 255 matches the single byte that holds each component in the device's
        // chromaKey.
        EXPECT_EQ(::SendMessageW(Item(id), TBM_GETRANGEMIN, 0, 0), 0);
        EXPECT_EQ(::SendMessageW(Item(id), TBM_GETRANGEMAX, 0, 0), 255);
    }
    for (int id : kTop.sliders) {
        EXPECT_EQ(::SendMessageW(Item(id), TBM_GETRANGEMIN, 0, 0), 0);
        EXPECT_EQ(::SendMessageW(Item(id), TBM_GETRANGEMAX, 0, 0), 255);
    }
}

// ---- Trackbar rule ---------------------------------------------------------

struct ScrollCase : named_cases::NamedCase {
    int slider;
    // The TB_ notification code handed to Scroll; it varies between cases because the rule must
    // not depend on how the trackbar was moved.
    int code;
    int position;
};
class TrackbarScroll : public ChromaPageControls, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(TrackbarScroll, WritesTheRowAndUpdatesOnlyItsGroup) {
    const ScrollCase& c = GetParam();
    const Place place = PlaceOf(c.slider);
    Scroll(c.slider, c.position, c.code);

    // The boxes not scrolled stay at 0. BottomCb_LineDown, for example, has component 1 and
    // position 129, so both the boxes and the trackbars must read "0,129,0", and the RGB row must
    // be the conversion of that whole triple.
    int ycbcr[3] = {0, 0, 0};
    ycbcr[place.component] = c.position;
    EXPECT_EQ(YCbCrOf(*place.group), Triple(ycbcr[0], ycbcr[1], ycbcr[2]));
    EXPECT_EQ(PositionsOf(*place.group), Triple(ycbcr[0], ycbcr[1], ycbcr[2]));
    EXPECT_EQ(RgbOf(*place.group), RgbText(ycbcr[0], ycbcr[1], ycbcr[2]));
    ExpectUntouched(*place.other);
    ExpectReferenceUntouched();
}

// Each of the six trackbars appears at least once. The position is given by the case and does not
// follow from the code, so a LineUp may well land on 254.
INSTANTIATE_TEST_SUITE_P(
    EveryTrackbar, TrackbarScroll,
    ::testing::Values(ScrollCase{"BottomY_ThumbTrack", IDC_SLIDER_BOTTOM_Y, TB_THUMBTRACK, 16},
                      ScrollCase{"BottomCb_LineDown", IDC_SLIDER_BOTTOM_CB, TB_LINEDOWN, 129},
                      ScrollCase{"BottomCr_PageUp", IDC_SLIDER_BOTTOM_CR, TB_PAGEUP, 200},
                      ScrollCase{"TopY_ThumbPosition", IDC_SLIDER_TOP_Y, TB_THUMBPOSITION, 235},
                      ScrollCase{"TopCb_EndTrack", IDC_SLIDER_TOP_CB, TB_ENDTRACK, 77},
                      ScrollCase{"TopCr_Bottom", IDC_SLIDER_TOP_CR, TB_BOTTOM, 255},
                      ScrollCase{"TopY_ThumbTrack", IDC_SLIDER_TOP_Y, TB_THUMBTRACK, 1},
                      ScrollCase{"BottomCr_LineUp", IDC_SLIDER_BOTTOM_CR, TB_LINEUP, 254}),
    named_cases::CaseName());

TEST_F(ChromaPageControls, ADragUpdatesTheGroupAtEveryStep) {
    for (int position : {10, 90, 170, 250}) {
        Scroll(IDC_SLIDER_TOP_CR, position, TB_THUMBTRACK);
        // Checked inside the loop, because the box and the RGB row must follow while the drag is
        // still going on, not just once the trackbar is let go.
        EXPECT_EQ(Text(IDC_EDIT_TOP_CR), std::to_wstring(position));
        EXPECT_EQ(RgbOf(kTop), RgbText(0, 0, position)) << position;
    }
}

TEST_F(ChromaPageControls, ScrollsFromOtherWindowsChangeNothing) {
    const PageValues before = Values();
    for (HWND sender : {static_cast<HWND>(nullptr), Item(IDC_BUTTON_PEN), Item(IDC_EDIT_BOTTOM_Y)}) {
        // For a trackbar, lParam holds its window handle, and that is how a sender is told apart.
        // The 99 in the high word is a thumb position unlike the start value 0, so a message taken
        // for a trackbar's would show in the comparison.
        Page().SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 99), reinterpret_cast<LPARAM>(sender));
    }
    EXPECT_EQ(Values(), before);
}

// ---- Capture-released rule ------------------------------------------------

TEST_F(ChromaPageControls, ReleasingATrackbarRunsItsGroupsUpdater) {
    for (const GroupIds* group : {&kBottom, &kTop}) {
        for (int slider : group->sliders) {
            SCOPED_TRACE(slider);
            // Texts set behind the page's back: only the updater brings the rest in step.
            SetText(group->ycbcr[0], L"50");
            SetText(group->ycbcr[1], L"60");
            SetText(group->ycbcr[2], L"70");
            // Whichever trackbar is released, all three boxes must be applied. The trackbars still
            // stand at 0 here, so ending at 50,60,70 proves that the texts are the source and the
            // positions follow them.
            ReleaseCapture(slider);
            EXPECT_EQ(RgbOf(*group), RgbText(50, 60, 70));
            EXPECT_EQ(PositionsOf(*group), L"50,60,70");

            // Back to the start for the next trackbar.
            SetText(group->ycbcr[0], L"0");
            SetText(group->ycbcr[1], L"0");
            SetText(group->ycbcr[2], L"0");
            ReleaseCapture(slider);
            ExpectUntouched(*group);
        }
    }
}

TEST_F(ChromaPageControls, ReleasingABottomTrackbarLeavesTheTopAlone) {
    SetText(IDC_EDIT_TOP_Y, L"200");  // not yet applied to the Top group
    ReleaseCapture(IDC_SLIDER_BOTTOM_CB);
    // Had the release run the Top group's updater too, the waiting 200 would now show in the RGB
    // row and in the trackbar.
    EXPECT_EQ(RgbOf(kTop), L"0,77,0");
    EXPECT_EQ(Position(IDC_SLIDER_TOP_Y), 0);
}

// ---- Focus-loss rule -------------------------------------------------------

struct FocusCase : named_cases::NamedCase {
    int box;
    std::wstring typed;
    std::wstring shown;  // the box's text after the focus left it
    int value;           // the value the trackbar and the updater take
};
class FocusLoss : public ChromaPageControls, public ::testing::WithParamInterface<FocusCase> {};

// The text is rewritten only when the number read from it lies outside 0 to 255: "300abc" becomes
// "255", while "12ab" keeps its letters and counts as 12. A text without a leading number also
// stays as typed and counts as 0.
TEST_P(FocusLoss, ClampsNumbersKeepsOtherTextsAndUpdatesOnlyItsGroup) {
    const FocusCase& c = GetParam();
    const Place place = PlaceOf(c.box);
    // The row starts away from 0, so that a text read as 0 visibly moves it.
    Scroll(place.group->sliders[place.component], 100);
    // Stops the test if the row did not move, since a final position of 0 would then prove
    // nothing.
    ASSERT_EQ(Text(c.box), L"100");

    TypeAndLeave(c.box, c.typed);

    EXPECT_EQ(Text(c.box), c.shown);
    int ycbcr[3] = {0, 0, 0};
    ycbcr[place.component] = c.value;
    EXPECT_EQ(PositionsOf(*place.group), Triple(ycbcr[0], ycbcr[1], ycbcr[2]));
    EXPECT_EQ(RgbOf(*place.group), RgbText(ycbcr[0], ycbcr[1], ycbcr[2]));
    ExpectUntouched(*place.other);
    ExpectReferenceUntouched();
}

// Far more digits than an integer type can hold, so reading them has to end at the upper limit
// instead of wrapping round.
const std::wstring kLongDigits(10000, L'9');
// Must come back whole after the focus has left the box, so a shortened copy of the text would
// fail the comparison.
const std::wstring kLongLetters(10000, L'x');

// Spaces before a number are skipped, yet stay in the box when the number is in range. A sign
// without digits counts as 0, and so do full-width and Arabic-Indic digits, because only ASCII
// digits are read.
INSTANTIATE_TEST_SUITE_P(
    TypedTexts, FocusLoss,
    ::testing::Values(FocusCase{"AboveRange", IDC_EDIT_BOTTOM_Y, L"300", L"255", 255},
                      FocusCase{"BelowRange", IDC_EDIT_TOP_CR, L"-5", L"0", 0},
                      FocusCase{"AboveRangeWithLetters", IDC_EDIT_BOTTOM_CB, L"300abc", L"255", 255},
                      FocusCase{"NumberWithLetters", IDC_EDIT_TOP_Y, L"12ab", L"12ab", 12},
                      FocusCase{"LettersOnly", IDC_EDIT_BOTTOM_CR, L"abc", L"abc", 0},
                      FocusCase{"Empty", IDC_EDIT_TOP_CB, L"", L"", 0},
                      FocusCase{"InRange", IDC_EDIT_TOP_CB, L"128", L"128", 128},
                      FocusCase{"Limits", IDC_EDIT_BOTTOM_Y, L"255", L"255", 255},
                      FocusCase{"SpacesAround", IDC_EDIT_BOTTOM_CB, L"  42  ", L"  42  ", 42},
                      FocusCase{"SpaceAndMinus", IDC_EDIT_TOP_Y, L" -7", L"0", 0},
                      FocusCase{"PlusAlone", IDC_EDIT_BOTTOM_Y, L"+", L"+", 0},
                      FocusCase{"MinusAlone", IDC_EDIT_TOP_CR, L"-", L"-", 0},
                      FocusCase{"TenThousandDigits", IDC_EDIT_BOTTOM_CR, kLongDigits, L"255", 255},
                      FocusCase{"TenThousandLetters", IDC_EDIT_TOP_Y, kLongLetters, kLongLetters, 0},
                      FocusCase{"FullWidthDigits", IDC_EDIT_BOTTOM_Y, L"\xFF11\xFF12", L"\xFF11\xFF12", 0},
                      FocusCase{"ArabicIndicDigit", IDC_EDIT_TOP_CB, L"\x0663", L"\x0663", 0},
                      FocusCase{"BeyondInt32", IDC_EDIT_TOP_Y, L"-99999999999", L"0", 0}),
    named_cases::CaseName());

// Nothing clamps a text while the focus stays in its box, so Set keeps just the low byte of the
// parsed number: 300 is 0x12C and goes out as 0x2C, where leaving the box would have made it 255.
// The largest int, 0x7FFFFFFF, gives 0xFF in the same way.
TEST_F(ChromaPageControls, SetSendsTheBoxesAsTypedWhenNoFocusLossRan) {
    // Texts typed without leaving the box go out through the same parse, low eight bits.
    ASSERT_TRUE(sim::ClearLog());
    SetText(IDC_EDIT_BOTTOM_Y, kLongDigits);  // saturates to the largest int: 0xFF
    SetText(IDC_EDIT_BOTTOM_CB, L"\xFF11");   // no ASCII digits: 0
    SetText(IDC_EDIT_BOTTOM_CR, L"-1");       // 0xFF
    SetText(IDC_EDIT_TOP_Y, L"300");          // 0x2C
    SetText(IDC_EDIT_TOP_CB, L"+");           // 0
    SetText(IDC_EDIT_TOP_CR, L"");            // 0
    Click(IDC_BUTTON_SET);
    EXPECT_EQ(sim::Load().devices[0].chromaKey,
              (std::array<std::uint8_t, 6>{0xFF, 0x00, 0xFF, 0x2C, 0x00, 0x00}));
}

}  // namespace
