/*
 * Pins the two colour conversions, YCbCrToRgb and RgbToYCbCr, to exact integers and to their
 * output ranges. Tables of inputs and expected results catch a change of a single step in rounding
 * or clamping, and sweeps over bytes and extreme ints then check only that no result leaves its
 * range. The stream operators turn colours into readable text for the failure messages of both
 * kinds of test.
 */
#include "settings/ColourConversion.h"

#include <climits>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace settings {

// Stands in namespace settings, outside the unnamed namespace, because GoogleTest finds it by
// argument-dependent lookup, which would not look inside the unnamed one.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "RGB(" << c.r << ", " << c.g << ", " << c.b << ")";
}

std::ostream& operator<<(std::ostream& os, const YCbCr& c) {
    return os << "YCbCr(" << c.y << ", " << c.cb << ", " << c.cr << ")";
}

namespace {

struct ToRgbCase {
    const char* why;
    YCbCr in;
    Rgb out;
};

// The neutral rows show the scale: with Cb and Cr at 128, Y 16 gives 0 and Y 235 gives 255, so Y
// 128 gives (128 - 16) * 255 / 219 = 130.4, expected as 130.
const ToRgbCase kToRgbCases[] = {
    {"all zero: the page's initial Bottom and Top", {0, 0, 0}, {0, 77, 0}},
    {"studio black", {16, 128, 128}, {0, 0, 0}},
    {"studio white", {235, 128, 128}, {255, 255, 255}},
    {"all 255, clamped per channel", {255, 255, 255}, {255, 183, 255}},
    {"mid grey", {128, 128, 128}, {130, 130, 130}},
    {"red with clamps both ways", {81, 90, 240}, {255, 24, 0}},
    {"pure green's YCbCr comes back with blue 1", {173, 42, 26}, {0, 255, 1}},
    {"(100, 150, 200) comes back unchanged", {139, 155, 104}, {100, 150, 200}},
    // A multiply fused with the following add (FMA) changes these by one.
    {"fused red, GCC", {22, 0, 140}, {29, 28, 0}},
    {"fused red, clang", {42, 0, 180}, {123, 30, 0}},
    {"fused green", {7, 6, 143}, {16, 8, 0}},
    {"fused green", {4, 242, 3}, {0, 28, 227}},
    {"fused blue", {156, 124, 0}, {0, 232, 154}},
    // The offsets of the extreme ints must not overflow.
    {"smallest ints", {INT_MIN, INT_MIN, INT_MIN}, {0, 0, 0}},
    {"largest ints", {INT_MAX, INT_MAX, INT_MAX}, {255, 255, 255}},
    {"largest Y and Cr, smallest Cb", {INT_MAX, INT_MIN, INT_MAX}, {255, 255, 0}},
    {"smallest Y and Cr, largest Cb", {INT_MIN, INT_MAX, INT_MIN}, {0, 0, 255}},
};

TEST(YCbCrToRgb, GivesTheTabledColours) {
    for (const ToRgbCase& c : kToRgbCases) {
        SCOPED_TRACE(c.why);
        SCOPED_TRACE(c.in);
        EXPECT_EQ(YCbCrToRgb(c.in.y, c.in.cb, c.in.cr), c.out);
    }
}

struct ToYCbCrCase {
    const char* why;
    Rgb in;
    YCbCr out;
};

// The rows with inputs outside a byte show that the clamp falls on the results: red 255 gives Y
// 63, while red INT_MAX gives Y 235.
const ToYCbCrCase kToYCbCrCases[] = {
    {"black", {0, 0, 0}, {16, 128, 128}},
    {"white", {255, 255, 255}, {235, 128, 128}},
    {"mid grey", {128, 128, 128}, {126, 128, 128}},
    {"red, Cr clamped to 240", {255, 0, 0}, {63, 102, 240}},
    {"green", {0, 255, 0}, {173, 42, 26}},
    {"blue, Cb clamped to 240", {0, 0, 255}, {32, 240, 118}},
    {"a mixed colour", {100, 150, 200}, {139, 155, 104}},
    // Each of these sums lies just below a whole number in double precision;
    // only the rounding to single precision before truncating lifts it.
    {"Y' just below 89", {0, 110, 80}, {89, 126, 81}},
    {"Cr' just below 56", {0, 180, 17}, {128, 75, 56}},
    {"Cb' just below 126", {0, 223, 166}, {163, 126, 32}},
    // Inputs outside a byte are clamped, not wrapped.
    {"negative ints", {-1, -1000, INT_MIN}, {16, 16, 240}},
    {"largest red", {INT_MAX, 0, 0}, {235, 16, 240}},
    {"largest blue", {0, 0, INT_MAX}, {235, 240, 16}},
    {"largest ints, still neutral", {INT_MAX, INT_MAX, INT_MAX}, {235, 128, 128}},
};

TEST(RgbToYCbCr, GivesTheTabledValues) {
    for (const ToYCbCrCase& c : kToYCbCrCases) {
        SCOPED_TRACE(c.why);
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RgbToYCbCr(c.in.r, c.in.g, c.in.b), c.out);
    }
}

TEST(ColourRoundTrip, PureGreenComesBackWithBlueOne) {
    const YCbCr sent = RgbToYCbCr(0, 255, 0);
    // The parentheses keep the preprocessor from splitting the braced value into several macro
    // arguments at its commas.
    EXPECT_EQ(sent, (YCbCr{173, 42, 26}));
    EXPECT_EQ(YCbCrToRgb(sent.y, sent.cb, sent.cr), (Rgb{0, 255, 1}));
}

bool InRange(int v, int low, int high) {
    return v >= low && v <= high;
}

// Values spread over the whole int range, with the byte range in steps.
std::vector<int> WideInputs() {
    std::vector<int> v = {INT_MIN, INT_MIN + 1, -1000000000, -65536, -1000,      -129,        -1,
                          256,     257,         1000,        65536,  1000000000, INT_MAX - 1, INT_MAX};
    // 255 is 17 steps of 15, so the loop meets both ends of the byte range.
    for (int i = 0; i <= 255; i += 15) {
        v.push_back(i);
    }
    return v;
}

TEST(YCbCrToRgb, StaysWithinBytesForAnyInput) {
    const std::vector<int> inputs = WideInputs();
    for (int y : inputs) {
        for (int cb : inputs) {
            for (int cr : inputs) {
                const Rgb c = YCbCrToRgb(y, cb, cr);
                if (!InRange(c.r, 0, 255) || !InRange(c.g, 0, 255) || !InRange(c.b, 0, 255)) {
                    ADD_FAILURE() << "YCbCr(" << y << ", " << cb << ", " << cr << ") gave " << c;
                    // Stops at the first bad triple, since the 32 inputs make 32,768 combinations
                    // and one fault could fail thousands of them.
                    return;
                }
            }
        }
    }
}

TEST(RgbToYCbCr, StaysWithinStudioRange) {
    // Every value of one channel against the corners and middles of the others.
    const int others[] = {0, 1, 127, 128, 254, 255};
    // Luma has a lower ceiling than chroma, 235 against 240, so the channels are checked apart.
    auto check = [](int r, int g, int b) {
        const YCbCr c = RgbToYCbCr(r, g, b);
        if (!InRange(c.y, 16, 235) || !InRange(c.cb, 16, 240) || !InRange(c.cr, 16, 240)) {
            ADD_FAILURE() << "RGB(" << r << ", " << g << ", " << b << ") gave " << c;
        }
    };
    for (int v = 0; v <= 255; ++v) {
        for (int a : others) {
            for (int b : others) {
                check(v, a, b);
                check(a, v, b);
                check(a, b, v);
            }
        }
    }
    // Moves all three channels together, then each one alone with the other two held at 0 and 255.
    for (int v : WideInputs()) {
        check(v, v, v);
        check(v, 0, 255);
        check(255, v, 0);
        check(0, 255, v);
    }
}

}  // namespace
}  // namespace settings
