// Keying a picture: which of its pixels the device keys. The stored R, G, B
// is what is keyed; alpha is ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/key/BgraPixels.h"
#include "settings/key/KeyedColours.h"

namespace settings {

// How many of the picture's pixels are keyed; 0 for a picture that is not
// readable.
std::uint64_t CountKeyedPixels(const KeyedColours& keyed, const BgraPixels& pixels);

// The same, and `mask` made one byte a pixel, rows from the top without
// gaps: 1 keyed, 0 not. Its memory is reused when it is large enough. Empty
// for a picture that is not readable.
std::uint64_t MarkKeyedPixels(const KeyedColours& keyed, const BgraPixels& pixels,
                              std::vector<std::uint8_t>& mask);

// The picture's alpha made the key's, in place, as qrt48ctl key --mask writes
// it: 0 for each keyed pixel, 255 for every other; B, G and R stay as they
// are. Returns how many are keyed; 0, with nothing changed, for a picture
// that is not readable. (No mask beside the picture: its alpha byte is one.)
std::uint64_t SetAlphaFromKey(const KeyedColours& keyed, std::uint8_t* bgra, int width, int height,
                              std::size_t stride);

}  // namespace settings
