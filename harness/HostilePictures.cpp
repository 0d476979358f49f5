/*
 * Changes the size fields in PNG, JPEG, GIF and TIFF headers, and builds BMP and ICO headers from
 * nothing, leaving pixel data as it is. The changing functions take the picture by value, so the
 * caller's bytes stay good, and either write at fixed offsets or walk to the header they need.
 * They do not check the signature, so the caller must pass the right format; the byte helpers use
 * at(), which throws std::out_of_range for an offset past the end.
 */
#include "harness/HostilePictures.h"

#include <algorithm>
#include <cstddef>

namespace testing_support {
namespace {

// Highest byte first, as PNG and JPEG store numbers: 0x0102 in 2 bytes becomes 01 02. Bits above
// `size` bytes are dropped.
void PutBe(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
    }
}

// Lowest byte first, as GIF, TIFF, BMP and ICO are written here: 0x0102 in 2 bytes becomes 02 01.
void PutLe(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t GetLe(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    // Starts from the last, highest byte: 2C 01 gives 0x012C, 300. The result holds 32 bits, so
    // `size` is at most 4.
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes.at(at + i);
    }
    return value;
}

// PNG's CRC-32 (ISO 3309) of a chunk's type and data.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The CRC runs lowest bit first, so it shifts right and uses the polynomial with its
            // bits reversed.
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320u : 0u);
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace

std::vector<std::uint8_t> PngDeclaring(std::vector<std::uint8_t> png, std::uint32_t width,
                                       std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType) {
    // The signature, IHDR's length and type, then its 13 bytes and its CRC.
    PutBe(png, 16, width, 4);
    PutBe(png, 20, height, 4);
    png.at(24) = bitDepth;
    png.at(25) = colourType;
    // Comes after the four changes, as it covers them: 17 bytes are the type (4) and the data (13)
    // from offset 12, without the length. The CRC stands right after the data, at 16 + 13 = 29.
    PutBe(png, 29, Crc32(&png.at(12), 17), 4);
    return png;
}

std::vector<std::uint8_t> JpegDeclaring(std::vector<std::uint8_t> jpeg, std::uint16_t width,
                                        std::uint16_t height) {
    // Segment by segment from SOI: a marker, then a length that counts itself.
    for (std::size_t at = 2; at + 9 <= jpeg.size();) {
        const std::uint8_t marker = jpeg.at(at + 1);
        // C4, C8 and CC lie within the range of the frame headers but are none: Huffman tables, a
        // reserved marker and arithmetic coding conditions.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // After the marker (2 bytes), the length (2) and the precision (1) comes the height,
            // and only then the width.
            PutBe(jpeg, at + 5, height, 2);
            PutBe(jpeg, at + 7, width, 2);
            break;
        }
        // The length leaves out the marker's 2 bytes: a segment at 2 with length 16 is followed by
        // one at 20. If no frame header is met, the picture comes back unchanged.
        at += 2 + (static_cast<std::size_t>(jpeg.at(at + 2)) << 8 | jpeg.at(at + 3));
    }
    return jpeg;
}

std::vector<std::uint8_t> GifDeclaring(std::vector<std::uint8_t> gif, std::uint16_t screenWidth,
                                       std::uint16_t screenHeight, std::uint16_t frameWidth,
                                       std::uint16_t frameHeight) {
    PutLe(gif, 6, screenWidth, 2);
    PutLe(gif, 8, screenHeight, 2);
    const auto colourTable = [](std::uint8_t flags) -> std::size_t {
        // Three bytes for each of 2^(n+1) colours, n being the low three bits: flags 0xF7 give 3
        // << 8 = 768 bytes. Without the top bit there is no table.
        return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0;
    };
    // The signature (6 bytes) and the screen descriptor (7) make 13; the global colour table
    // follows them.
    std::size_t at = 13 + colourTable(gif.at(10));
    while (gif.at(at) == 0x21) {  // an extension: its label, then sub-blocks up to an empty one
        at += 2;
        while (gif.at(at) != 0) {
            // Steps over the count byte and the bytes it counts.
            at += 1 + gif.at(at);
        }
        ++at;
    }
    if (gif.at(at) == 0x2C) {
        // The separator and the frame's left and top positions take the first 5 bytes.
        PutLe(gif, at + 5, frameWidth, 2);
        PutLe(gif, at + 7, frameHeight, 2);
    }
    return gif;
}

std::vector<std::uint8_t> TiffDeclaring(std::vector<std::uint8_t> tiff, std::uint32_t width,
                                        std::uint32_t height) {
    const std::size_t directory = GetLe(tiff, 4, 4);
    const std::uint32_t count = GetLe(tiff, directory, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The entries follow the 2-byte count, 12 bytes each, so the second one starts at
        // directory + 14.
        const std::size_t entry = directory + 2 + 12 * i;
        const std::uint32_t tag = GetLe(tiff, entry, 2);
        if (tag == 256 || tag == 257) {
            // A single LONG fits in the entry's own value field, and also holds sizes above 65535,
            // which a SHORT could not. A tag that is absent is not added.
            PutLe(tiff, entry + 2, 4, 2);  // LONG
            PutLe(tiff, entry + 4, 1, 4);
            PutLe(tiff, entry + 8, tag == 256 ? width : height, 4);
        }
    }
    return tiff;
}

std::vector<std::uint8_t> BmpHeaderOnly(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Rows are padded to a multiple of 4 bytes: 5 pixels need 15 and take 16. The sum is made in
    // 64 bits, and PutLe keeps the low 32 of the file size.
    const std::uint64_t rowBytes =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(width)) * 3 + 3) / 4 * 4;
    PutLe(bytes, 2, 54 + rowBytes * static_cast<std::uint32_t>(height), 4);
    PutLe(bytes, 10, 54, 4);
    PutLe(bytes, 14, 40, 4);
    PutLe(bytes, 18, static_cast<std::uint32_t>(width), 4);
    PutLe(bytes, 22, static_cast<std::uint32_t>(height), 4);
    bytes[26] = 1;   // planes
    bytes[28] = 24;  // bits per pixel
    return bytes;
}

std::vector<std::uint8_t> IcoOf(const std::vector<std::uint8_t>& image) {
    // The header and its one directory entry, then the image, in one block
    // sized once.
    constexpr std::size_t kHeaderBytes = 6 + 16;
    // The entry's width and height bytes, at 6 and 7, stay 0, which the format reads as 256
    // whatever the image's own size is.
    std::vector<std::uint8_t> ico(kHeaderBytes + image.size(), 0);
    PutLe(ico, 2, 1, 2);   // an icon
    PutLe(ico, 4, 1, 2);   // of one image
    PutLe(ico, 10, 1, 2);  // planes
    PutLe(ico, 12, 32, 2);
    PutLe(ico, 14, image.size(), 4);
    PutLe(ico, 18, kHeaderBytes, 4);
    std::copy(image.begin(), image.end(), ico.begin() + kHeaderBytes);
    return ico;
}

}  // namespace testing_support
