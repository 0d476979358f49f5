/*
 * Builds the lookup tables that the inline pixel functions of the header add up and clamp with.
 * TablesFor gives the terms of each colour space in fixed point, and ClampedParts turns a biased
 * sum into its byte of the pixel. The two depend on each other through kBias: MakeTables adds it
 * to Y' and ClampedParts takes it off again. Both are built on first use and only read afterwards.
 */
#include "settings/key/FrameRgb.h"

#include <algorithm>
#include <cmath>

namespace settings {
namespace {

constexpr double kOne = 1 << YCbCrTables::kFractionBits;

// Kr and Kb of each matrix; Kg is what is left.
struct Weights {
    double kr;
    double kb;
};
constexpr Weights kBt601{0.299, 0.114};
constexpr Weights kBt709{0.2126, 0.0722};

std::int32_t Fixed(double value) {
    return static_cast<std::int32_t>(std::lround(value * kOne));
}

YCbCrTables MakeTables(const Weights& w, ColourRange range) {
    const bool studio = range != ColourRange::Full;
    // Studio range spreads 219 codes of Y' and 224 of chroma over 255.
    const double yScale = studio ? 255.0 / 219.0 : 1.0;
    const double yOffset = studio ? 16.0 : 0.0;
    const double cScale = studio ? 255.0 / 224.0 : 1.0;
    const double kg = 1.0 - w.kr - w.kb;
    const double rFromCr = 2.0 * (1.0 - w.kr) * cScale;
    const double bFromCb = 2.0 * (1.0 - w.kb) * cScale;
    // The G terms follow from solving Y' = Kr R + Kg G + Kb B for G, hence the division by Kg and
    // the minus sign.
    const double gFromCb = -2.0 * w.kb * (1.0 - w.kb) / kg * cScale;
    const double gFromCr = -2.0 * w.kr * (1.0 - w.kr) / kg * cScale;
    YCbCrTables tables{};
    for (int v = 0; v < 256; ++v) {
        const std::size_t i = static_cast<std::size_t>(v);
        const double chroma = v - 128.0;
        // Each sum has exactly one Y' term, so the bias and the rounding half are added here once.
        // In studio range Y' 235 gives 219 * 255 / 219 + 384 = 639, which ClampedParts maps to
        // 255.
        tables.y[i] =
            Fixed((v - yOffset) * yScale + YCbCrTables::kBias) + (1 << (YCbCrTables::kFractionBits - 1));
        tables.crOfR[i] = Fixed(rFromCr * chroma);
        tables.cbOfG[i] = Fixed(gFromCb * chroma);
        tables.crOfG[i] = Fixed(gFromCr * chroma);
        tables.cbOfB[i] = Fixed(bFromCb * chroma);
    }
    return tables;
}

}  // namespace

const YCbCrTables& TablesFor(FrameColourSpace space) {
    static const YCbCrTables kTables[4] = {
        MakeTables(kBt601, ColourRange::Studio),
        MakeTables(kBt601, ColourRange::Full),
        MakeTables(kBt709, ColourRange::Studio),
        MakeTables(kBt709, ColourRange::Full),
    };
    // Must match the order of kTables: the matrix picks the pair, the range the entry within it,
    // so BT.709 full is 2 + 1 = 3.
    const int matrix = space.matrix == ColourMatrix::Bt601 ? 0 : 2;
    const int full = space.range == ColourRange::Full ? 1 : 0;
    return kTables[matrix + full];
}

const PixelParts& ClampedParts() {
    static const PixelParts kParts = [] {
        PixelParts parts{};
        for (int i = 0; i < 1024; ++i) {
            // Indices up to 384 give 0 and those from 639 give 255.
            const std::uint32_t value =
                static_cast<std::uint32_t>(std::clamp(i - YCbCrTables::kBias, 0, 255));
            const std::size_t at = static_cast<std::size_t>(i);
            parts.red[at] = 0xFF000000u | value << 16;
            parts.green[at] = value << 8;
            parts.blue[at] = value;
        }
        return parts;
    }();
    return kParts;
}

}  // namespace settings
