/*
 * Computes a moving picture from a time in seconds: LayoutAt turns the time into three rectangles,
 * and a pixel is skin, shirt, shaded or lit backdrop by which of them holds it. SceneColourAt
 * answers for one pixel in RGB, while SceneDrawer converts the same colours once and copies whole
 * rows into NV12 or YUY2 buffers. Both test the rectangles in the same order, which keeps the two
 * in step. Drawing rewrites the drawer's m_row, so one drawer cannot draw on two threads at once.
 */
#include "sim/CameraScene.h"

#include <cmath>
#include <cstring>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeriodSeconds = 4.0;  // one sway from side to side and back

// Fractions of the width and height, for every size alike.
constexpr double kMiddle = 0.45;
constexpr double kSway = 0.08;
constexpr double kShirtHalfWidth = 0.10;
constexpr double kHeadHalfWidth = 0.045;
constexpr double kHeadTop = 0.17;
constexpr double kShirtTop = 0.35;
constexpr double kShadowTop = 0.45;
constexpr double kShadowWidth = 0.20;
// Kept clear of the edges that move, and of the chroma shared by two by two pixels.
constexpr int kInset = 4;

// Rounds to the nearest pixel, so equal fractions give equal edges: the head's bottom and the
// shirt's top meet without a gap.
int At(int size, double fraction) {
    return static_cast<int>(std::lround(size * fraction));
}

bool Within(const SceneRect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The span counts the steps between columns and is at least 1, so that a picture one pixel wide
// does not divide by zero. Column 0 gets exactly kBackdropLeft.
settings::Rgb LitAt(int x, int width) {
    const int span = width > 1 ? width - 1 : 1;
    const auto blend = [&](int left, int right) { return left + ((right - left) * x + span / 2) / span; };
    return settings::Rgb{blend(kBackdropLeft.r, kBackdropRight.r), blend(kBackdropLeft.g, kBackdropRight.g),
                         blend(kBackdropLeft.b, kBackdropRight.b)};
}

// Integer division drops the fraction: a lit green of 182 becomes 12740 / 100 = 127.
settings::Rgb Shaded(settings::Rgb lit) {
    return settings::Rgb{lit.r * kShadowPercent / 100, lit.g * kShadowPercent / 100,
                         lit.b * kShadowPercent / 100};
}

settings::YCbCr YCbCrOf(settings::Rgb rgb) {
    return settings::RgbToYCbCr(rgb.r, rgb.g, rgb.b);
}

// Narrows without clamping, so the value must already lie within 0 to 255.
std::uint8_t Byte(int value) {
    return static_cast<std::uint8_t>(value);
}

}  // namespace

SceneLayout LayoutAt(int width, int height, double seconds) {
    // The middle is 0.45 at 0 s, 0.53 at 1 s and 0.37 at 3 s. With 1280 columns the shirt covers
    // 448 to 704 at 0 s.
    const double middle = kMiddle + kSway * std::sin(2.0 * kPi * seconds / kPeriodSeconds);
    SceneLayout layout;
    layout.shirt = {At(width, middle - kShirtHalfWidth), At(height, kShirtTop),
                    At(width, middle + kShirtHalfWidth), height};
    layout.head = {At(width, middle - kHeadHalfWidth), At(height, kHeadTop),
                   At(width, middle + kHeadHalfWidth), At(height, kShirtTop)};
    // Taking the shirt's rounded right edge keeps the two from overlapping or leaving a lit column
    // between them.
    layout.shadow = {layout.shirt.right, At(height, kShadowTop),
                     At(width, middle + kShirtHalfWidth + kShadowWidth), height};
    return layout;
}

StillRegions StillRegionsOf(int width, int height) {
    // The subject's middle sways between kMiddle - kSway and kMiddle + kSway:
    // what every place of it covers is still.
    const double leftmost = kMiddle - kSway;
    const double rightmost = kMiddle + kSway;
    const int top = At(height, 0.6);
    const int bottom = At(height, 0.9);
    StillRegions regions;
    regions.backdrop = {kInset, kInset, At(width, 0.15), At(height, 0.15)};
    // At its rightmost the shirt starts at 0.43 of the width, at its leftmost it ends at 0.47.
    // With 1280 columns that leaves 550 to 602, inset to 554 to 598. Widths of about 200 or less
    // leave no columns.
    regions.shirt = {At(width, rightmost - kShirtHalfWidth) + kInset, top,
                     At(width, leftmost + kShirtHalfWidth) - kInset, bottom};
    regions.shadow = {At(width, rightmost + kShirtHalfWidth) + kInset, top,
                      At(width, leftmost + kShirtHalfWidth + kShadowWidth) - kInset, bottom};
    return regions;
}

settings::Rgb SceneColourAt(int x, int y, int width, int height, double seconds) {
    const SceneLayout layout = LayoutAt(width, height, seconds);
    if (Within(layout.head, x, y)) {
        return kSkin;
    }
    if (Within(layout.shirt, x, y)) {
        return kShirt;
    }
    const settings::Rgb lit = LitAt(x, width);
    return Within(layout.shadow, x, y) ? Shaded(lit) : lit;
}

SceneDrawer::SceneDrawer(int width, int height)
    : m_width(width), m_height(height), m_skin(YCbCrOf(kSkin)), m_shirt(YCbCrOf(kShirt)) {
    m_lit.reserve(static_cast<std::size_t>(width));
    m_shadow.reserve(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        m_lit.push_back(YCbCrOf(LitAt(x, width)));
        m_shadow.push_back(YCbCrOf(Shaded(LitAt(x, width))));
    }
    m_row.resize(static_cast<std::size_t>(width));
}

void SceneDrawer::MakeRow(const SceneLayout& layout, int y) {
    for (int x = 0; x < m_width; ++x) {
        const std::size_t i = static_cast<std::size_t>(x);
        if (Within(layout.head, x, y)) {
            m_row[i] = m_skin;
        } else if (Within(layout.shirt, x, y)) {
            m_row[i] = m_shirt;
        } else {
            m_row[i] = Within(layout.shadow, x, y) ? m_shadow[i] : m_lit[i];
        }
    }
}

namespace {

// Rows change only where a band of the layout starts: above the head, the
// head, the shirt above its shadow, the shirt beside it.
int BandOf(const SceneLayout& layout, int y) {
    // Each comparison adds 1, giving 0 to 3, which relies on the tops following one another
    // downwards. With 720 rows the bands start at 0, 122, 252 and 324.
    return (y >= layout.head.top) + (y >= layout.shirt.top) + (y >= layout.shadow.top);
}

}  // namespace

void SceneDrawer::DrawNv12(std::uint8_t* bytes, std::size_t stride, double seconds) {
    const SceneLayout layout = LayoutAt(m_width, m_height, seconds);
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(m_width));
    std::vector<std::uint8_t> chroma(static_cast<std::size_t>(m_width));
    std::uint8_t* chromaPlane = bytes + stride * static_cast<std::size_t>(m_height);
    // No band is -1, so the first row always fills the buffers; later rows reuse them until the
    // band changes.
    int band = -1;
    for (int y = 0; y < m_height; ++y) {
        if (BandOf(layout, y) != band) {
            band = BandOf(layout, y);
            MakeRow(layout, y);
            for (int x = 0; x < m_width; ++x) {
                const settings::YCbCr& pixel = m_row[static_cast<std::size_t>(x)];
                luma[static_cast<std::size_t>(x)] = Byte(pixel.y);
                if (x % 2 == 0 && x + 1 < m_width) {
                    chroma[static_cast<std::size_t>(x)] = Byte(pixel.cb);
                    chroma[static_cast<std::size_t>(x) + 1] = Byte(pixel.cr);
                }
            }
        }
        std::memcpy(bytes + stride * static_cast<std::size_t>(y), luma.data(), luma.size());
        // A band that begins on an odd row shows its chroma from the next even row on, as the pair
        // it starts in keeps the upper row's.
        if (y % 2 == 0) {
            std::memcpy(chromaPlane + stride * static_cast<std::size_t>(y / 2), chroma.data(), chroma.size());
        }
    }
}

void SceneDrawer::DrawYuy2(std::uint8_t* bytes, std::size_t stride, double seconds) {
    const SceneLayout layout = LayoutAt(m_width, m_height, seconds);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(m_width) * 2);
    int band = -1;
    for (int y = 0; y < m_height; ++y) {
        if (BandOf(layout, y) != band) {
            band = BandOf(layout, y);
            MakeRow(layout, y);
            for (int x = 0; x + 1 < m_width; x += 2) {
                const settings::YCbCr& left = m_row[static_cast<std::size_t>(x)];
                // Two bytes a pixel: the pair at x = 6 starts at byte 12. Luma comes from both
                // pixels, chroma from the left one.
                std::uint8_t* quad = row.data() + static_cast<std::size_t>(x) * 2;
                quad[0] = Byte(left.y);
                quad[1] = Byte(left.cb);
                quad[2] = Byte(m_row[static_cast<std::size_t>(x) + 1].y);
                quad[3] = Byte(left.cr);
            }
        }
        std::memcpy(bytes + stride * static_cast<std::size_t>(y), row.data(), row.size());
    }
}

}  // namespace sim
