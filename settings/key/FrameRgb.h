// A frame's Y'CbCr as R, G, B, by tables: one for Y' and four for the
// chroma's share of each of R, G and B, in 16-bit fixed point, built once per
// colour space from its matrix (BT.601 or BT.709) and range (studio or full).
// A pixel then costs a few additions and a clamp, where converting in
// doubles costs a multiplication per coefficient; the result is the exact
// conversion's, rounded to the nearest value, within one code value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "settings/ColourConversion.h"
#include "settings/key/VideoFrame.h"

namespace settings {

struct YCbCrTables {
    static constexpr int kFractionBits = 16;
    // Every sum of a Y' term and a chroma term lies within 0 to 1023 code
    // values once this is added (the tests check it for each colour space),
    // so that the clamp to 0 to 255 is one lookup.
    static constexpr int kBias = 384;
    std::array<std::int32_t, 256> y;  // Y' less its offset, scaled, with the bias and half a code value
    std::array<std::int32_t, 256> crOfR;
    std::array<std::int32_t, 256> cbOfG;
    std::array<std::int32_t, 256> crOfG;
    std::array<std::int32_t, 256> cbOfB;
};

// The tables of a colour space whose matrix and range are known (an unknown
// one reads as BT.709, studio range); made on the first use, from any thread.
const YCbCrTables& TablesFor(FrameColourSpace space);

// A fixed-point sum's whole part, clamped to 0 to 255, put in its place of
// a pixel 0xAARRGGBB: red with the alpha of an opaque pixel, green, blue.
struct PixelParts {
    std::array<std::uint32_t, 1024> red;
    std::array<std::uint32_t, 1024> green;
    std::array<std::uint32_t, 1024> blue;
};
const PixelParts& ClampedParts();

inline std::size_t PartIndex(std::int32_t fixed) {
    return static_cast<std::size_t>(fixed >> YCbCrTables::kFractionBits);
}

// One pixel, each of Y', Cb and Cr 0 to 255, as 0xFFRRGGBB: what the frame
// loops compute.
inline std::uint32_t PixelOfYCbCr(const YCbCrTables& t, const PixelParts& parts, std::uint8_t y,
                                  std::uint8_t cb, std::uint8_t cr) {
    const std::int32_t luma = t.y[y];
    return parts.red[PartIndex(luma + t.crOfR[cr])] |
           parts.green[PartIndex(luma + t.cbOfG[cb] + t.crOfG[cr])] |
           parts.blue[PartIndex(luma + t.cbOfB[cb])];
}

// The same as a colour.
inline Rgb RgbOf(const YCbCrTables& tables, std::uint8_t y, std::uint8_t cb, std::uint8_t cr) {
    const std::uint32_t pixel = PixelOfYCbCr(tables, ClampedParts(), y, cb, cr);
    return Rgb{static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
               static_cast<int>(pixel & 0xFF)};
}

}  // namespace settings
