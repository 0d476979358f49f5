/*
 * Builds the picture of the Cb-Cr plane and scales it to a square of any size. PlaneColours
 * depends on Y alone, so its result can be kept while ShowKeyedCells lays the checkerboard over it
 * for different keys. ScalePlane then enlarges or shrinks the result by picking cells, without
 * blending colours.
 */
#include "settings/key/KeyPlaneImage.h"

#include <algorithm>

#include "settings/ColourConversion.h"

namespace settings {

std::uint32_t CheckerColour(int x, int y, int square) {
    const int side = square > 0 ? square : 1;
    return ((x / side + y / side) & 1) == 0 ? kCheckerLight : kCheckerDark;
}

std::vector<std::uint32_t> PlaneColours(int y) {
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(kPlaneSide) * kPlaneSide);
    for (int cr = 0; cr < kPlaneSide; ++cr) {
        // Rows are stored in picture order through PlaneRowOfCr, and ShowKeyedCells must use the
        // same mapping to find them.
        std::uint32_t* row = &colours[static_cast<std::size_t>(PlaneRowOfCr(cr)) * kPlaneSide];
        for (int cb = 0; cb < kPlaneSide; ++cb) {
            row[cb] = PixelOf(YCbCrToRgb(y, cb, cr));
        }
    }
    return colours;
}

void ShowKeyedCells(std::span<const std::uint32_t> colours, std::span<const std::uint8_t> keyed, int square,
                    std::vector<std::uint32_t>& picture) {
    constexpr std::size_t kCells = static_cast<std::size_t>(kPlaneSide) * kPlaneSide;
    picture.resize(kCells);
    if (colours.size() != kCells || keyed.size() != kCells) {
        return;  // not a plane: nothing to show
    }
    for (int cr = 0; cr < kPlaneSide; ++cr) {
        const int row = PlaneRowOfCr(cr);
        const std::size_t rowStart = static_cast<std::size_t>(row) * kPlaneSide;
        // The keyed bytes are ordered by Cr itself, unlike the colours, so the two are indexed by
        // different rows.
        const std::uint8_t* keyedRow = &keyed[static_cast<std::size_t>(cr) * kPlaneSide];
        for (int cb = 0; cb < kPlaneSide; ++cb) {
            picture[rowStart + cb] =
                keyedRow[cb] != 0 ? CheckerColour(cb, row, square) : colours[rowStart + cb];
        }
    }
}

int PlaneEdge(int cell, int side) {
    return static_cast<int>(static_cast<std::int64_t>(cell) * side / kPlaneSide);
}

// Agrees with PlaneEdge's rounding: at side 100, offset 50 gives (51 * 256 - 1) / 100 = 130, whose
// edge is 50 while that of 131 is 51.
int PlaneCellAt(int offset, int side) {
    // The last cell whose edge is at or before the offset.
    return static_cast<int>(((static_cast<std::int64_t>(offset) + 1) * kPlaneSide - 1) /
                            (side > 0 ? side : 1));
}

void ScalePlane(std::span<const std::uint32_t> plane, int side, std::vector<std::uint32_t>& scaled) {
    const int size = side > 0 ? side : 0;
    scaled.resize(static_cast<std::size_t>(size) * size);
    if (plane.size() != static_cast<std::size_t>(kPlaneSide) * kPlaneSide) {
        std::fill(scaled.begin(), scaled.end(), 0u);
        return;
    }
    // One table serves columns and rows, since the plane and its scaled form are both square. The
    // last offset gives cell 255, so the lookups stay inside the plane.
    std::vector<int> cells(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        cells[static_cast<std::size_t>(i)] = PlaneCellAt(i, size);
    }
    for (int y = 0; y < size; ++y) {
        const std::uint32_t* from =
            &plane[static_cast<std::size_t>(cells[static_cast<std::size_t>(y)]) * kPlaneSide];
        std::uint32_t* to = &scaled[static_cast<std::size_t>(y) * size];
        for (int x = 0; x < size; ++x) {
            to[x] = from[cells[static_cast<std::size_t>(x)]];
        }
    }
}

}  // namespace settings
