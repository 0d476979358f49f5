/*
 * Counts, marks or writes into alpha the pixels that a key takes out. Each entry point tests
 * IsReadable before it touches a pixel, then walks the rows by stride, looking pixels up in the
 * key's table of blue intervals. Counting and marking share one row loop, while the alpha version
 * has its own because it writes into the picture itself.
 */
#include "settings/key/KeyPicture.h"

#include "settings/key/KeyedPixels.h"

namespace settings {
namespace {

// kMark is fixed at compile time, so plain counting passes a null mask and does no arithmetic on
// it.
template <bool kMark>
std::uint64_t KeyRows(const KeyedColours& keyed, const BgraPixels& pixels, std::uint8_t* mask) {
    const BlueInterval* intervals = keyed.Intervals().data();
    const std::size_t width = static_cast<std::size_t>(pixels.width);
    std::uint64_t count = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(pixels.height); ++y) {
        count += KeyPixelRow<kMark>(intervals, pixels.data + y * pixels.stride, width,
                                    kMark ? mask + y * width : nullptr);
    }
    return count;
}

}  // namespace

std::uint64_t CountKeyedPixels(const KeyedColours& keyed, const BgraPixels& pixels) {
    if (!IsReadable(pixels)) {
        return 0;
    }
    return KeyRows<false>(keyed, pixels, nullptr);
}

std::uint64_t MarkKeyedPixels(const KeyedColours& keyed, const BgraPixels& pixels,
                              std::vector<std::uint8_t>& mask) {
    if (!IsReadable(pixels)) {
        mask.clear();
        return 0;
    }
    // Bytes kept from an earlier picture are not cleared here, so the row pass has to write the
    // zeros as well as the ones.
    mask.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
    return KeyRows<true>(keyed, pixels, mask.data());
}

std::uint64_t SetAlphaFromKey(const KeyedColours& keyed, std::uint8_t* bgra, int width, int height,
                              std::size_t stride) {
    if (!IsReadable(BgraPixels{bgra, width, height, stride})) {
        return 0;
    }
    const BlueInterval* intervals = keyed.Intervals().data();
    std::uint64_t count = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::uint8_t* pixel = bgra + y * stride;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const std::uint32_t isKeyed = IsKeyedPixelAt(intervals, pixel);
            pixel[3] = isKeyed != 0 ? 0 : 255;
            count += isKeyed;
        }
    }
    return count;
}

}  // namespace settings
