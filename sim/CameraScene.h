// The emulated camera's picture: a studio with a green backdrop, lit
// unevenly from the left, a subject in a green-grey shirt moving slowly from
// side to side, and its shadow on the backdrop to its right. The backdrop and
// its shadow key with one range and the shirt stays out of it, as on a real
// set. Drawn as NV12 or YUY2 in studio-range BT.709 (the key's own
// conversion), and told pixel by pixel as R, G, B for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/ColourConversion.h"

namespace sim {

// A rectangle of the picture: from its left and top, right and bottom excluded.
struct SceneRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the subject stands `seconds` into the stream: its head, its shirt
// (down to the picture's bottom) and its shadow beside the shirt.
struct SceneLayout {
    SceneRect head;
    SceneRect shirt;
    SceneRect shadow;
};
SceneLayout LayoutAt(int width, int height, double seconds);

// Places that are the same in every frame: backdrop in full light, shadow,
// and shirt, whatever the subject's place.
struct StillRegions {
    SceneRect backdrop;
    SceneRect shadow;
    SceneRect shirt;
};
StillRegions StillRegionsOf(int width, int height);

inline constexpr settings::Rgb kSkin{205, 160, 130};
inline constexpr settings::Rgb kShirt{110, 135, 105};
// The backdrop's colour at the left and right edges, and its shadow's share of the light.
inline constexpr settings::Rgb kBackdropLeft{60, 182, 72};
inline constexpr settings::Rgb kBackdropRight{44, 150, 56};
inline constexpr int kShadowPercent = 70;

settings::Rgb SceneColourAt(int x, int y, int width, int height, double seconds);

// Draws frames of one size; the backdrop's colours, column by column, are
// converted once.
class SceneDrawer {
public:
    SceneDrawer(int width, int height);

    // NV12: `stride` bytes a row of both planes; the chroma of each two by two
    // pixels is that of its top left one. YUY2: `stride` bytes a row.
    void DrawNv12(std::uint8_t* bytes, std::size_t stride, double seconds);
    void DrawYuy2(std::uint8_t* bytes, std::size_t stride, double seconds);

private:
    // One row's Y'CbCr for each pixel, from the band of rows it lies in.
    void MakeRow(const SceneLayout& layout, int y);

    int m_width;
    int m_height;
    std::vector<settings::YCbCr> m_lit;     // the backdrop in full light, by column
    std::vector<settings::YCbCr> m_shadow;  // the same in the subject's shadow
    settings::YCbCr m_skin;
    settings::YCbCr m_shirt;
    std::vector<settings::YCbCr> m_row;
};

}  // namespace sim
