// Fitting a range to a sample: against a model that sorts each component's
// values, and the cases at the edges (one pixel, nothing, the clamps).
#include "settings/key/KeyFit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace settings {
// Lets gtest print a range when a comparison fails. It stands outside the unnamed namespace, next
// to ChromaKeyBounds, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const ChromaKeyBounds& range) {
    return os << "(" << range.bottom.y << ", " << range.bottom.cb << ", " << range.bottom.cr << ") to ("
              << range.top.y << ", " << range.top.cb << ", " << range.top.cr << ")";
}
}  // namespace settings

namespace settings {
namespace {

using Range = settings::ChromaKeyBounds;

// A picture made of given colours, row by row.
struct Picture {
    int width;
    int height;
    // Four bytes a pixel in the order blue, green, red, alpha, with no padding between rows.
    std::vector<std::uint8_t> bytes;

    Picture(int w, int h, const std::vector<settings::Rgb>& colours) : width(w), height(h) {
        for (const settings::Rgb& c : colours) {
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                                       static_cast<std::uint8_t>(c.r), 255});
        }
        // Fills missing pixels with zero bytes, so a picture given no colours is black throughout;
        // surplus colours are cut off. The cast comes first so that the product is not worked out
        // in int.
        bytes.resize(static_cast<std::size_t>(w) * h * 4);
    }
    BgraPixels View() const {
        // Points into `bytes` without copying, so the Picture must outlive the view.
        return BgraPixels{bytes.data(), width, height, static_cast<std::size_t>(width) * 4};
    }
};

// The fit as its statement reads: sort each component's values, leave out
// floor(n * P / 100) at each end, widen by M, clamp.
Range ModelFit(const Picture& picture, int x0, int y0, int x1, int y1, std::int64_t trimHundredths,
               int margin) {
    // The rectangle is half-open, x0 to x1 - 1, and must already be clipped and hold at least one
    // pixel, as the lookups below index without a check.
    std::vector<int> ys, cbs, crs;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &picture.bytes[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            // The bytes lie as blue, green, red, hence the reversed indices.
            const settings::YCbCr v = settings::RgbToYCbCr(p[2], p[1], p[0]);
            ys.push_back(v.y);
            cbs.push_back(v.cb);
            crs.push_back(v.cr);
        }
    }
    const std::size_t n = ys.size();
    // Integer arithmetic keeps the floor exact: 100 pixels at 0.99 % give 100 * 99 / 10000 = 0, at
    // 1 % exactly 1. Below 50 % k stays under half of n, so the lower index never passes the upper
    // one.
    const std::size_t k = static_cast<std::size_t>(static_cast<std::int64_t>(n) * trimHundredths / 10000);
    // Sorts in place, each component by itself, so the values left out at one end may come from
    // different pixels in Y, Cb and Cr.
    auto ends = [&](std::vector<int>& values) {
        std::sort(values.begin(), values.end());
        return std::pair{std::max(values[k] - margin, 0), std::min(values[n - 1 - k] + margin, 255)};
    };
    const auto [yLow, yHigh] = ends(ys);
    const auto [cbLow, cbHigh] = ends(cbs);
    const auto [crLow, crHigh] = ends(crs);
    return Range{{yLow, cbLow, crLow}, {yHigh, cbHigh, crHigh}};
}

Picture RandomPicture(int w, int h, std::uint32_t seed) {
    // The standard fixes mt19937's sequence for a given seed, and taking remainders avoids the
    // distributions, whose results differ between libraries. The picture is thus the same
    // everywhere.
    std::mt19937 random(seed);
    std::vector<settings::Rgb> colours;
    for (int i = 0; i < w * h; ++i) {
        // Mostly near one green, some anywhere: the noise a trim is for.
        if (random() % 10 == 0) {
            // Elements in braces are evaluated left to right, so the draws always go to red, green
            // and blue in that order.
            colours.push_back({static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                               static_cast<int>(random() % 256)});
        } else {
            colours.push_back({static_cast<int>(random() % 40), static_cast<int>(150 + random() % 60),
                               static_cast<int>(random() % 50)});
        }
    }
    return Picture(w, h, colours);
}

// Trim is in percent at each end, margin in steps of a component's 0 to 255 scale.
struct ModelCase {
    SampleRect selection;
    double trim;
    int margin;
};

const ModelCase kModelCases[] = {
    {{0, 0, 40, 30}, 1.0, 4},    {{0, 0, 40, 30}, 0.0, 0},     {{5, 3, 10, 10}, 1.0, 4},
    {{5, 3, 10, 10}, 0.99, 4},  // 100 pixels: 0.99 % leaves none out, 1 % one at each end
    {{5, 3, 10, 10}, 10.0, 0},   {{0, 0, 40, 30}, 49.99, 255}, {{3, 3, 19, 21}, 2.5, 17},
    {{-5, -5, 30, 100}, 5.0, 2},  // clipped to x 0 to 24, y 0 to 29
};

TEST(KeyFit, FollowsTheSortedModel) {
    const Picture picture = RandomPicture(40, 30, 7);
    for (const ModelCase& c : kModelCases) {
        SCOPED_TRACE(::testing::Message()
                     << c.selection.x << ", " << c.selection.y << ", " << c.selection.width << " x "
                     << c.selection.height << ", trim " << c.trim << ", margin " << c.margin);
        const KeyFit fit = FitKeyToSample(picture.View(), c.selection, FitOptions{c.trim, c.margin});
        ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
        // ModelFit does not clip, so the selection is cut to the picture here. For the last case x
        // runs from 0 to 25 and y from 0 to 30, which makes 750 pixels.
        const int x0 = std::max(c.selection.x, 0);
        const int y0 = std::max(c.selection.y, 0);
        const int x1 = std::min(c.selection.x + c.selection.width, picture.width);
        const int y1 = std::min(c.selection.y + c.selection.height, picture.height);
        EXPECT_EQ(fit.pixels, static_cast<std::uint64_t>((x1 - x0) * (y1 - y0)));
        // The model takes hundredths of a percent. Rounding matters because 0.99 * 100 need not
        // come out as exactly 99 in a double, and cutting it off could give 98.
        EXPECT_EQ(fit.range, ModelFit(picture, x0, y0, x1, y1, std::llround(c.trim * 100), c.margin));
    }
}

TEST(KeyFit, TrimLeavesOutEachComponentsOwnOutliers) {
    // 98 pixels of one grey, and two outliers: one lowest in Y and Cr, the
    // other highest in Y and Cr and lowest in Cb.
    std::vector<settings::Rgb> colours(98, settings::Rgb{128, 128, 128});  // (126, 128, 128)
    colours.push_back({0, 0, 0});                                          // (16, 128, 128)
    colours.push_back({255, 255, 0});                                      // yellow: (219, 16, 138)
    const Picture picture(10, 10, colours);
    const SampleRect all{0, 0, 10, 10};
    const KeyFit untrimmed = FitKeyToSample(picture.View(), all, FitOptions{0.0, 0});
    EXPECT_EQ(untrimmed.range, (Range{{16, 16, 128}, {219, 128, 138}}));
    // One value goes at each end of each component, 100 * 1 % = 1. Y loses 16 and 219; Cb loses
    // the yellow's 16 and one of its 128s; Cr loses one 128 and the 138. What remains is the grey.
    const KeyFit trimmed = FitKeyToSample(picture.View(), all, FitOptions{1.0, 0});
    EXPECT_EQ(trimmed.range, (Range{{126, 128, 128}, {126, 128, 128}}));
    // The trimmed grey widened by 4: Y 126 becomes 122 to 130, Cb and Cr 128 become 124 to 132.
    const KeyFit usual = FitKeyToSample(picture.View(), all);  // 1 % and 4
    EXPECT_EQ(usual.range, (Range{{122, 124, 124}, {130, 132, 132}}));
}

TEST(KeyFit, OnePixelGivesItsOwnValuesWidenedAndClamped) {
    // Black (16, 128, 128), blue (32, 240, 118), red (63, 102, 240).
    const Picture picture(3, 1, {{0, 0, 0}, {0, 0, 255}, {255, 0, 0}});
    struct Case {
        int x;
        int margin;
        Range range;
    };
    const Case cases[] = {
        {0, 0, {{16, 128, 128}, {16, 128, 128}}},
        {0, 20, {{0, 108, 108}, {36, 148, 148}}},  // Y clamped below
        {1, 20, {{12, 220, 98}, {52, 255, 138}}},  // Cb clamped above
        {2, 255, {{0, 0, 0}, {255, 255, 255}}},
    };
    for (const Case& c : cases) {
        // Even a trim of 49 % leaves the one pixel in, as floor(1 * 0.49) is 0. The margin alone
        // then sets the range: blue's Cb of 240 + 20 stops at 255.
        const KeyFit fit =
            FitKeyToSample(picture.View(), SampleRect{c.x, 0, 1, 1}, FitOptions{49.0, c.margin});
        ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
        EXPECT_EQ(fit.pixels, 1u);
        EXPECT_EQ(fit.range, c.range) << "pixel " << c.x << ", margin " << c.margin;
    }
    // A selection reaching over the corner takes only the corner's pixel.
    const KeyFit corner =
        FitKeyToSample(picture.View(), SampleRect{-100, -100, 101, 101}, FitOptions{0.0, 0});
    // The selection runs from -100 up to but not including 1 on both axes, which leaves x = 0, y =
    // 0.
    EXPECT_EQ(corner.pixels, 1u);
    EXPECT_EQ(corner.range, (Range{{16, 128, 128}, {16, 128, 128}}));
}

TEST(KeyFit, ASelectionWithoutPixelsFitsNothing) {
    const Picture picture(4, 3, {});
    const SampleRect empty[] = {
        {0, 0, 0, 3},
        {0, 0, 4, 0},
        {0, 0, -4, 3},
        {4, 0, 1, 1},
        {0, 3, 1, 1},
        {-1, 0, 1, 3},
        {0, -2, 4, 2},
        {INT_MAX, 0, INT_MAX, 3},
        {INT_MIN, 0, INT_MAX, 3},  // ends at -1
        {0, INT_MIN, 4, INT_MIN},
    };
    // The rectangles have no width or height, a negative size, a start just past the right or
    // bottom edge, or an end at or before the left or top one. INT_MAX + INT_MAX does not fit an
    // int, so such sums must not be formed in one.
    for (const SampleRect& selection : empty) {
        const KeyFit fit = FitKeyToSample(picture.View(), selection);
        EXPECT_EQ(fit.outcome, FitOutcome::EmptySelection)
            << selection.x << ", " << selection.y << ", " << selection.width << " x " << selection.height;
        EXPECT_EQ(fit.pixels, 0u);
    }
    EXPECT_EQ(FitKeyToSample(BgraPixels{}, SampleRect{0, 0, 4, 3}).outcome, FitOutcome::EmptySelection);
    EXPECT_EQ(FitOutcomeText(FitOutcome::EmptySelection), "The selection holds no pixel of the picture.");
    EXPECT_EQ(FitKeyToSample(picture.View(), SampleRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}).outcome,
              FitOutcome::EmptySelection);
    // Both ends lie at INT_MAX - 1, far beyond the picture, so clipping leaves its full 4 x 3
    // pixels.
    EXPECT_EQ(FitKeyToSample(picture.View(), SampleRect{-1, -1, INT_MAX, INT_MAX}).pixels, 12u);
}

TEST(KeyFit, OptionsOutOfRangeAreRefused) {
    const Picture picture(2, 2, {});
    const SampleRect all{0, 0, 2, 2};
    // 49.996 is below 50 but rounds to 5000 hundredths, which could leave nothing between the
    // ends. NaN compares false with everything, so a check written as "too small or too large"
    // would let it through.
    for (double trim : {-0.01, 50.0, 49.996, 1e300, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(FitKeyToSample(picture.View(), all, FitOptions{trim, 4}).outcome,
                  FitOutcome::TrimOutOfRange)
            << trim;
    }
    // The margin may run from 0 to 255; at 255 the range already covers the whole scale from any
    // value.
    for (int margin : {-1, 256, INT_MIN}) {
        EXPECT_EQ(FitKeyToSample(picture.View(), all, FitOptions{1.0, margin}).outcome,
                  FitOutcome::MarginOutOfRange)
            << margin;
    }
    // Both upper limits at once are still accepted: of 4 pixels, 4 * 4999 / 10000 = 1 goes at each
    // end and two remain.
    EXPECT_EQ(FitKeyToSample(picture.View(), all, FitOptions{49.99, 255}).outcome, FitOutcome::Fitted);
    EXPECT_FALSE(FitOutcomeText(FitOutcome::TrimOutOfRange).empty());
    EXPECT_FALSE(FitOutcomeText(FitOutcome::MarginOutOfRange).empty());
}

}  // namespace
}  // namespace settings
