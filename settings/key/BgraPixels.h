// A picture's pixels as the Windows Imaging Component hands them over: four
// bytes each, blue, green, red, alpha, rows from the top. A view; the picture
// belongs to its owner.
#pragma once

#include <cstddef>
#include <cstdint>

namespace settings {

struct BgraPixels {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;  // bytes from the start of one row to the next
};

// True when the view describes pixels that can be read: data present, width
// and height positive, each row holding its width.
inline bool IsReadable(const BgraPixels& pixels) {
    return pixels.data != nullptr && pixels.width > 0 && pixels.height > 0 &&
           pixels.stride / 4 >= static_cast<std::size_t>(pixels.width);
}

}  // namespace settings
