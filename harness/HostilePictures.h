// Pictures whose headers declare another size than their pixels have, made
// from a good picture's bytes (the test pictures, or a PNG just encoded) by
// changing a few header fields, as a hostile or damaged file would: for the
// tests and the benchmark of refusing a picture from its size.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// A PNG whose IHDR says `width` x `height` at `bitDepth` bits a sample of
// `colourType` (6: RGBA), its CRC made again so the decoder takes it.
std::vector<std::uint8_t> PngDeclaring(std::vector<std::uint8_t> png, std::uint32_t width,
                                       std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType);

// A JPEG whose first frame header (SOFn) says `width` x `height`. A decoder
// that takes the size decodes that many pixels from the few there are.
std::vector<std::uint8_t> JpegDeclaring(std::vector<std::uint8_t> jpeg, std::uint16_t width,
                                        std::uint16_t height);

// A GIF whose logical screen, and whose first frame, say the sizes given.
std::vector<std::uint8_t> GifDeclaring(std::vector<std::uint8_t> gif, std::uint16_t screenWidth,
                                       std::uint16_t screenHeight, std::uint16_t frameWidth,
                                       std::uint16_t frameHeight);

// A little-endian TIFF whose first directory's ImageWidth and ImageLength
// say `width` x `height`, as LONG values.
std::vector<std::uint8_t> TiffDeclaring(std::vector<std::uint8_t> tiff, std::uint32_t width,
                                        std::uint32_t height);

// A BMP file of a BITMAPINFOHEADER of a 24-bit picture of the given size
// (below zero as a header may say), and no pixels.
std::vector<std::uint8_t> BmpHeaderOnly(std::int32_t width, std::int32_t height);

// An ICO file of one image: a PNG, or a bitmap without its file header.
std::vector<std::uint8_t> IcoOf(const std::vector<std::uint8_t>& image);

}  // namespace testing_support
