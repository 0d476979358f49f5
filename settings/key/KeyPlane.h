// The Cb-Cr plane at one Y, as the key preview draws it: 256 x 256 cells, and
// which of them are keyed.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/key/KeyedColours.h"

namespace settings {

inline constexpr int kPlaneSide = 256;

// What a cell's keying means.
enum class PlaneCells {
    // The cell's own Y, Cb, Cr lie within the range: the Bottom-Top box, when Y
    // is within [Bottom Y, Top Y], and no cell otherwise.
    ByValue,
    // The colour the cell is painted with, YCbCrToRgb(Y, Cb, Cr), is keyed: what
    // a picture's pixel of that colour gets. Where no RGB colour has the cell's
    // values the painted colour is clamped, and its own Y, Cb, Cr decide.
    ByPaintedColour,
};

// One byte a cell, at index Cr * 256 + Cb: 1 keyed, 0 not. Y of 0 to 255.
std::vector<std::uint8_t> KeyedPlane(const KeyedColours& keyed, int y, PlaneCells cells);

}  // namespace settings
