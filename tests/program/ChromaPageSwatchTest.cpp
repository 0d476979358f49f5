// The chroma key page's colour swatches, read back as pixels from the painted
// page: place, size, frame, ring and colour of each of the three.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>

#include "ChromaPageTestSupport.h"
#include "framework/Gdi.h"
#include "tests/NamedCase.h"

using namespace chroma_testing;

namespace {

// A rectangle as left, top, right, bottom (right and bottom exclusive):
// compared and printed whole.
using Edges = std::array<LONG, 4>;
Edges EdgesOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Each group's B box and its swatch, measured from the program at 96 DPI with
// the dialog font's units of 6 by 13 pixels: the swatch is the box's size, at
// its top, 35 pixels right of its left edge. Written out as numbers rather
// than worked out again from the page's rule, so that a change to the rule
// (the swatch's divisor or its anchor box) or to the layout shows.
struct SwatchPlace {
    const char* name;
    int anchor;  // the group's B box
    Edges box;
    Edges swatch;
};

constexpr SwatchPlace kReferenceSwatch{
    "Reference", IDC_EDIT_REF_B, {320, 133, 347, 157}, {355, 133, 382, 157}};
constexpr SwatchPlace kTopSwatch{"Top", IDC_EDIT_TOP_B, {510, 133, 537, 157}, {545, 133, 572, 157}};
constexpr SwatchPlace kBottomSwatch{"Bottom", IDC_EDIT_BOTTOM_B, {123, 133, 150, 157}, {158, 133, 185, 157}};
constexpr const SwatchPlace* kSwatches[] = {&kReferenceSwatch, &kTopSwatch, &kBottomSwatch};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The same 0,77,0 that the Bottom and Top RGB boxes show at the start.
constexpr COLORREF kStartGreen = RGB(0, 77, 0);

// A COLORREF keeps red in its lowest byte, so the digits read blue, green, red: RGB(255, 24, 0)
// prints as 0x0018ff. Comparing these texts makes a failure message readable.
std::string Hex(COLORREF colour) {
    char text[16] = {};
    std::snprintf(text, sizeof(text), "0x%06lx", static_cast<unsigned long>(colour));
    return text;
}

class ChromaPageSwatches : public ChromaPageTest {
protected:
    void SetUp() override {
        ChromaPageTest::SetUp();
        if (::GetDpiForWindow(Page().GetSafeHwnd()) != 96) {
            GTEST_SKIP() << "the swatches' places are measured at 96 DPI";
        }
        RECT units{0, 0, 4, 8};
        ::MapDialogRect(Page().GetSafeHwnd(), &units);
        ASSERT_EQ(EdgesOf(units), (Edges{0, 0, 6, 13}))
            << "not the dialog font the places were measured with";
        for (const SwatchPlace* place : kSwatches) {
            ASSERT_EQ(EdgesOf(fw::CWnd(Item(place->anchor)).GetRectIn(Page().GetSafeHwnd())), place->box)
                << place->name << ": not the layout the places were measured in";
        }
    }

    // UpdateWindow paints at once but only if some part of the window is already invalid; it does
    // not invalidate anything itself. A change that asks for no repaint would leave the old pixels
    // in place, and the colour checks would notice.
    void Repaint() const {
        ::UpdateWindow(Page().GetSafeHwnd());
        testing_support::PumpMessages();
    }

    // GetPixel returns CLR_INVALID for a point outside the clipping region. That value equals none
    // of the expected colours, so a probe on a hidden pixel fails.
    COLORREF PixelAt(int x, int y) const {
        fw::CClientDC dc(Page().GetSafeHwnd());
        return ::GetPixel(dc.GetSafeHdc(), x, y);
    }

    // The box's outline and white ring, exactly the anchor's size, then the colour.
    void ExpectSwatch(const SwatchPlace& place, COLORREF colour) const {
        SCOPED_TRACE(place.name);
        const int width = place.swatch[2] - place.swatch[0];
        const int height = place.swatch[3] - place.swatch[1];
        const int left = place.swatch[0];
        const int top = place.swatch[1];
        const int right = left + width - 1;  // last column inside
        const int bottom = top + height - 1;
        const int midX = left + width / 2;
        const int midY = top + height / 2;
        ASSERT_GT(width, 6);
        ASSERT_GT(height, 6);

        struct Probe {
            const char* where;
            int x;
            int y;
            COLORREF expected;
        };
        const Probe probes[] = {
            {"frame top-left", left, top, kBlack},
            {"frame bottom-right", right, bottom, kBlack},
            {"frame top", midX, top, kBlack},
            {"frame bottom", midX, bottom, kBlack},
            {"frame left", left, midY, kBlack},
            {"frame right", right, midY, kBlack},
            {"ring top-left", left + 1, top + 1, kWhite},
            {"ring bottom-right", right - 1, bottom - 1, kWhite},
            {"ring left", left + 1, midY, kWhite},
            {"ring right", right - 1, midY, kWhite},
            {"colour top-left", left + 2, top + 2, colour},
            {"colour bottom-right", right - 2, bottom - 2, colour},
            {"colour centre", midX, midY, colour},
        };
        for (const Probe& probe : probes) {
            EXPECT_EQ(Hex(PixelAt(probe.x, probe.y)), Hex(probe.expected)) << probe.where;
        }
        // Nothing of the frame beyond the anchor's size.
        const POINT outside[] = {{left - 1, midY}, {right + 1, midY}, {midX, top - 1}, {midX, bottom + 1}};
        for (const POINT& point : outside) {
            EXPECT_NE(Hex(PixelAt(point.x, point.y)), Hex(kBlack)) << point.x << "," << point.y;
        }
    }
};

// Nothing has been typed yet: the Reference is black from its 0,0,0 texts, while the other two
// already show the green of their 0,77,0.
TEST_F(ChromaPageSwatches, AfterStartUp) {
    Repaint();
    ExpectSwatch(kReferenceSwatch, kBlack);
    ExpectSwatch(kTopSwatch, kStartGreen);
    ExpectSwatch(kBottomSwatch, kStartGreen);
}

TEST_F(ChromaPageSwatches, TheSwatchesStandBesideTheirBoxes) {
    // Each swatch is the size of its box and shifted by more than the box's
    // width, so it neither covers its own B box nor wanders off the page.
    for (const SwatchPlace* place : kSwatches) {
        SCOPED_TRACE(place->name);
        EXPECT_EQ(place->swatch[0] - place->box[0], 35);
        EXPECT_EQ(place->swatch[1], place->box[1]);
        EXPECT_EQ(place->swatch[2] - place->swatch[0], place->box[2] - place->box[0]);
        EXPECT_EQ(place->swatch[3], place->box[3]);
        EXPECT_GT(place->swatch[0], place->box[2]);
        EXPECT_LT(place->swatch[2], Page().GetClientRect().right);
    }
}

struct ColourCase : named_cases::NamedCase {
    // The change receives the fixture itself, so it can use the public helpers for typing and
    // setting texts. The painting is left to the test, which repaints after the call.
    std::function<void(const ChromaPageTest&)> change;
    COLORREF reference;
    COLORREF top;
    COLORREF bottom;
};
class SwatchColours : public ChromaPageSwatches, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SwatchColours, FollowTheRgbBoxes) {
    const ColourCase& c = GetParam();
    // The change has to come before the repaint, since painting is what carries the new texts into
    // the pixels.
    c.change(*this);  // the page asks for its own repaint
    Repaint();
    ExpectSwatch(kReferenceSwatch, c.reference);
    ExpectSwatch(kTopSwatch, c.top);
    ExpectSwatch(kBottomSwatch, c.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SwatchColours,
    ::testing::Values(
        ColourCase{"BottomBlack", [](const ChromaPageTest& t) { t.TypeGroup(kBottom, 16, 128, 128); }, kBlack,
                   kStartGreen, kBlack},
        ColourCase{"BottomWhite", [](const ChromaPageTest& t) { t.TypeGroup(kBottom, 235, 128, 128); },
                   kBlack, kStartGreen, kWhite},
        ColourCase{"TopRedBottomGrey",
                   [](const ChromaPageTest& t) {
                       t.TypeGroup(kTop, 81, 90, 240);
                       t.TypeGroup(kBottom, 128, 128, 128);
                   },
                   kBlack, RGB(255, 24, 0), RGB(130, 130, 130)},
        // Texts the page itself never writes still read through the one parse, low eight bits kept.
        ColourCase{"LongAndOddTexts",
                   [](const ChromaPageTest& t) {
                       t.SetText(IDC_EDIT_BOTTOM_R, std::wstring(10000, L'9'));   // largest int: 0xFF
                       t.SetText(IDC_EDIT_BOTTOM_G, L"300");                      // 0x2C
                       t.SetText(IDC_EDIT_BOTTOM_B, L"-1");                       // 0xFF
                       t.SetText(IDC_EDIT_REF_R, std::wstring(10000, L'x'));      // 0
                       t.SetText(IDC_EDIT_REF_G, L"  12ab");                      // 12
                       t.SetText(IDC_EDIT_REF_B, L"\xFF11\xFF12");                // 0
                       t.SetText(IDC_EDIT_TOP_R, L"");                            // 0
                       t.SetText(IDC_EDIT_TOP_G, L"-");                           // 0
                       t.SetText(IDC_EDIT_TOP_B, L"256");                         // 0
                       ::InvalidateRect(t.Page().GetSafeHwnd(), nullptr, FALSE);  // set behind its back
                   },
                   RGB(0, 12, 0), kBlack, RGB(255, 44, 255)}),
    named_cases::CaseName());

}  // namespace
