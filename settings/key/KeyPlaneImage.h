// The pictures the key preview paints, as 32-bit pixels of a top-down DIB
// (0x00RRGGBB): the Cb-Cr plane at one Y with its keyed cells shown as a
// checkerboard, the usual sign of transparency.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "settings/key/KeyPlane.h"

namespace settings {

// The checkerboard's two greys, and its colour at (x, y) for squares of
// `square` units (cells of the plane, pixels of a view).
inline constexpr std::uint32_t kCheckerLight = 0xCCCCCC;
inline constexpr std::uint32_t kCheckerDark = 0x999999;
std::uint32_t CheckerColour(int x, int y, int square);

// A colour as a DIB pixel.
inline std::uint32_t PixelOf(const Rgb& colour) {
    return static_cast<std::uint32_t>(colour.r) << 16 | static_cast<std::uint32_t>(colour.g) << 8 |
           static_cast<std::uint32_t>(colour.b);
}

// The plane is drawn as on a vectorscope: Cb from left to right, Cr from
// bottom to top, so the picture's top row holds Cr 255.
constexpr int PlaneRowOfCr(int cr) {
    return kPlaneSide - 1 - cr;
}

// 256 x 256 pixels: each cell painted with YCbCrToRgb(y, Cb, Cr).
std::vector<std::uint32_t> PlaneColours(int y);

// `colours` (as PlaneColours gives them) with the cells that `keyed` marks
// (KeyedPlane's layout, index Cr * 256 + Cb) replaced by a checkerboard of
// `square` cells, into `picture` (resized to 256 x 256).
void ShowKeyedCells(std::span<const std::uint32_t> colours, std::span<const std::uint8_t> keyed, int square,
                    std::vector<std::uint32_t>& picture);

// The plane drawn `side` pixels square, each cell a block of whole pixels:
// cell `cell` (0 to 256, which gives the far edge) starts at pixel
// PlaneEdge, and pixel `offset` (0 to side - 1) lies in cell PlaneCellAt,
// each the other's inverse. Side at least 1.
int PlaneEdge(int cell, int side);
int PlaneCellAt(int offset, int side);

// `plane` (256 x 256, as ShowKeyedCells gives it) scaled to `side` x `side`
// by those edges, into `scaled`.
void ScalePlane(std::span<const std::uint32_t> plane, int side, std::vector<std::uint32_t>& scaled);

}  // namespace settings
