// A frame's Y'CbCr to R, G, B by the tables, against the colour spaces'
// definitions computed in doubles: R and B from Y' and the chroma, G from
// Y' = Kr R + Kg G + Kb B.
#include "settings/key/FrameRgb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "tests/NamedCase.h"

namespace settings {
namespace {

struct SpaceCase : named_cases::NamedCase {
    FrameColourSpace space;
    double kr;
    double kb;
};

const SpaceCase kSpaces[] = {
    {"Bt601Studio", {ColourMatrix::Bt601, ColourRange::Studio}, 0.299, 0.114},
    {"Bt601Full", {ColourMatrix::Bt601, ColourRange::Full}, 0.299, 0.114},
    {"Bt709Studio", {ColourMatrix::Bt709, ColourRange::Studio}, 0.2126, 0.0722},
    {"Bt709Full", {ColourMatrix::Bt709, ColourRange::Full}, 0.2126, 0.0722},
};

struct Exact {
    double r;
    double g;
    double b;
};

Exact Definition(const SpaceCase& c, int y, int cb, int cr) {
    const bool studio = c.space.range == ColourRange::Studio;
    const double luma = studio ? (y - 16) * 255.0 / 219.0 : y;
    const double pb = (cb - 128) * (studio ? 255.0 / 224.0 : 1.0);
    const double pr = (cr - 128) * (studio ? 255.0 / 224.0 : 1.0);
    const double r = luma + 2.0 * (1.0 - c.kr) * pr;
    const double b = luma + 2.0 * (1.0 - c.kb) * pb;
    const double g = (luma - c.kr * r - c.kb * b) / (1.0 - c.kr - c.kb);
    return Exact{r, g, b};
}

int Rounded(double v) {
    return std::clamp(static_cast<int>(std::floor(v + 0.5)), 0, 255);
}

// Within one code value of the definition rounded, and equal to it unless
// the exact value lies within a thousandth of a half, where 16-bit fixed
// point may round the other way.
void ExpectComponent(int got, double exact, int y, int cb, int cr, const char* name) {
    const int rounded = Rounded(exact);
    const double fraction = exact - std::floor(exact);
    if (std::abs(fraction - 0.5) > 0.001 || exact < -0.5 || exact > 255.5) {
        ASSERT_EQ(got, rounded) << name << " of " << y << ", " << cb << ", " << cr << ": exactly " << exact;
    } else {
        ASSERT_LE(std::abs(got - rounded), 1) << name << " of " << y << ", " << cb << ", " << cr;
    }
}

class FrameRgbSpaces : public ::testing::TestWithParam<SpaceCase> {};

// Every Y' with a grid of Cb and Cr that holds 0, 16, 128, 240 and 255.
TEST_P(FrameRgbSpaces, FollowsTheDefinitionRounded) {
    const SpaceCase& c = GetParam();
    const YCbCrTables& tables = TablesFor(c.space);
    const int chroma[] = {0, 1, 15, 16, 17, 64, 100, 127, 128, 129, 160, 200, 239, 240, 241, 254, 255};
    for (int y = 0; y < 256; ++y) {
        for (int cb : chroma) {
            for (int cr : chroma) {
                const Rgb got = RgbOf(tables, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(cb),
                                      static_cast<std::uint8_t>(cr));
                const Exact exact = Definition(c, y, cb, cr);
                ExpectComponent(got.r, exact.r, y, cb, cr, "R");
                ExpectComponent(got.g, exact.g, y, cb, cr, "G");
                ExpectComponent(got.b, exact.b, y, cb, cr, "B");
            }
        }
    }
}

// The clamp is a lookup in tables of 1024: every sum of a Y' term and a
// chroma term must index within them.
TEST_P(FrameRgbSpaces, EverySumLiesWithinTheClampTables) {
    const YCbCrTables& t = TablesFor(GetParam().space);
    struct Span {
        std::int32_t low;
        std::int32_t high;
    };
    auto span = [](const std::array<std::int32_t, 256>& table) {
        const auto [low, high] = std::minmax_element(table.begin(), table.end());
        return Span{*low, *high};
    };
    const Span luma = span(t.y);
    const Span gb = span(t.cbOfG);
    const Span gr = span(t.crOfG);
    for (const Span chroma : {span(t.crOfR), span(t.cbOfB), Span{gb.low + gr.low, gb.high + gr.high}}) {
        EXPECT_GE(luma.low + chroma.low, 0);
        EXPECT_LT(PartIndex(luma.high + chroma.high), 1024u);
    }
}

INSTANTIATE_TEST_SUITE_P(Spaces, FrameRgbSpaces, ::testing::ValuesIn(kSpaces), named_cases::CaseName());

// The primaries' and the extremes' code values as each space's tables
// publish them (rounded, so within one): the matrices and ranges are not
// mixed up, nor is the definition above.
TEST(FrameRgb, KnownColoursInEachSpace) {
    struct Known {
        FrameColourSpace space;
        std::uint8_t y, cb, cr;
        Rgb rgb;
    };
    const Known known[] = {
        {{ColourMatrix::Bt709, ColourRange::Studio}, 235, 128, 128, {255, 255, 255}},
        {{ColourMatrix::Bt709, ColourRange::Studio}, 16, 128, 128, {0, 0, 0}},
        {{ColourMatrix::Bt709, ColourRange::Studio}, 63, 102, 240, {255, 0, 0}},
        {{ColourMatrix::Bt709, ColourRange::Studio}, 173, 42, 26, {0, 255, 0}},
        {{ColourMatrix::Bt601, ColourRange::Studio}, 81, 90, 240, {255, 0, 0}},
        {{ColourMatrix::Bt601, ColourRange::Studio}, 145, 54, 34, {0, 255, 0}},
        {{ColourMatrix::Bt601, ColourRange::Full}, 255, 128, 128, {255, 255, 255}},
        {{ColourMatrix::Bt601, ColourRange::Full}, 76, 85, 255, {255, 0, 0}},
        {{ColourMatrix::Bt601, ColourRange::Full}, 150, 44, 21, {0, 255, 0}},
        {{ColourMatrix::Bt709, ColourRange::Full}, 54, 99, 255, {255, 0, 0}},
        {{ColourMatrix::Bt709, ColourRange::Full}, 182, 30, 12, {0, 255, 0}},
        {{ColourMatrix::Bt709, ColourRange::Full}, 0, 128, 128, {0, 0, 0}},
    };
    for (const Known& k : known) {
        const Rgb got = RgbOf(TablesFor(k.space), k.y, k.cb, k.cr);
        EXPECT_TRUE(std::abs(got.r - k.rgb.r) <= 1 && std::abs(got.g - k.rgb.g) <= 1 &&
                    std::abs(got.b - k.rgb.b) <= 1)
            << static_cast<int>(k.y) << ", " << static_cast<int>(k.cb) << ", " << static_cast<int>(k.cr)
            << ": " << got.r << ", " << got.g << ", " << got.b;
    }
}

}  // namespace
}  // namespace settings
