// The size a picture file declares, read from its header before any decoder
// sees it: each format's fields, the frames and images after the first, the
// ways the decoders themselves read past what is not a size, and headers cut
// short or not of a picture at all.
#include "framework/portable/PictureHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {
namespace {

// A file's bytes, put together field by field.
class Bytes {
public:
    Bytes& Text(std::string_view text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Le(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
        return *this;
    }
    Bytes& Be(std::uint64_t value, int size) {
        for (int i = size - 1; i >= 0; --i) {
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
        return *this;
    }
    Bytes& Fill(std::size_t count, std::uint8_t byte) {
        m_bytes.insert(m_bytes.end(), count, byte);
        return *this;
    }
    Bytes& Append(const std::vector<std::uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    std::size_t Size() const { return m_bytes.size(); }
    std::vector<std::uint8_t> Cut(std::size_t size) const {
        return {m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(size)};
    }
    operator std::vector<std::uint8_t>() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

constexpr std::string_view kPng{"\x89PNG\r\n\x1a\n", 8};

std::vector<std::uint8_t> Png(std::uint32_t width, std::uint32_t height) {
    return Bytes()
        .Text(kPng)
        .Be(13, 4)
        .Text("IHDR")
        .Be(width, 4)
        .Be(height, 4)
        .Text({"\x10\x06\0\0\0", 5})  // RGBA, 16 bits a sample
        .Be(0, 4);                    // its CRC, which is not read
}

// A JPEG's segment: its marker, its length (its own two bytes included), its bytes.
Bytes& Segment(Bytes& bytes, std::uint8_t marker, std::size_t size) {
    return bytes.Le(0xFF, 1).Le(marker, 1).Be(size + 2, 2).Fill(size, 0x11);
}

Bytes& FrameHeader(Bytes& bytes, std::uint8_t marker, std::uint16_t width, std::uint16_t height) {
    return bytes.Le(0xFF, 1).Le(marker, 1).Be(11, 2).Le(8, 1).Be(height, 2).Be(width, 2).Text(
        {"\1\1\x11\0", 4});
}

Bytes Jpeg() {
    Bytes bytes;
    bytes.Le(0xFF, 1).Le(0xD8, 1);
    return bytes;
}

// A GIF frame: its descriptor with a local colour table of 4 colours, the
// LZW code size, and its pixels as `blocks` sub-blocks of 255 bytes.
Bytes& GifFrame(Bytes& bytes, std::uint16_t width, std::uint16_t height, int blocks = 1) {
    bytes.Le(0x2C, 1).Le(0, 4).Le(width, 2).Le(height, 2).Le(0x81, 1).Fill(12, 0).Le(2, 1);
    for (int i = 0; i < blocks; ++i) {
        bytes.Le(255, 1).Fill(255, 0x2C);  // the descriptor's introducer, as noise
    }
    return bytes.Le(0, 1);
}

// A GIF's header, logical screen and a global colour table of 256 colours,
// then a graphic control extension.
Bytes Gif(std::uint16_t width, std::uint16_t height) {
    Bytes bytes;
    bytes.Text("GIF89a").Le(width, 2).Le(height, 2).Le(0xF7, 1).Le(0, 2).Fill(768, 0x3B);
    bytes.Le(0x21, 1).Le(0xF9, 1).Le(4, 1).Le(0, 4).Le(0, 1);
    return bytes;
}

std::vector<std::uint8_t> Bmp(std::uint32_t headerSize, std::int64_t width, std::int64_t height) {
    Bytes bytes;
    bytes.Text("BM").Le(0, 8).Le(14 + headerSize, 4).Le(headerSize, 4);
    if (headerSize == 12) {
        return bytes.Le(static_cast<std::uint64_t>(width), 2)
            .Le(static_cast<std::uint64_t>(height), 2)
            .Le(1, 2)
            .Le(24, 2);
    }
    return bytes.Le(static_cast<std::uint64_t>(width), 4)
        .Le(static_cast<std::uint64_t>(height), 4)
        .Le(1, 2)
        .Le(24, 2)
        .Fill(headerSize - 16, 0);
}

struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint64_t value;
};

// A TIFF (or BigTIFF) whose first directory, after 40 bytes of pixels, holds `entries`.
std::vector<std::uint8_t> Tiff(bool bigEndian, bool big, const std::vector<TiffEntry>& entries) {
    Bytes bytes;
    const auto put = [&](std::uint64_t value, int size) -> Bytes& {
        return bigEndian ? bytes.Be(value, size) : bytes.Le(value, size);
    };
    bytes.Text(bigEndian ? "MM" : "II");
    if (big) {
        put(43, 2);
        put(8, 2);
        put(0, 2);
        put(56, 8);
    } else {
        put(42, 2);
        put(48, 4);
    }
    bytes.Fill(40, 0xAA);
    put(entries.size(), big ? 8 : 2);
    for (const TiffEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.type, 2);
        put(1, big ? 8 : 4);
        // A value is left-justified in its field.
        const int size = entry.type == 3 ? 2 : entry.type == 16 ? 8 : 4;
        put(entry.value, size);
        bytes.Fill((big ? 8 : 4) - size, 0);
    }
    return put(0, big ? 8 : 4);
}

// An ICO of `images`, each after the directory.
std::vector<std::uint8_t> Ico(const std::vector<std::vector<std::uint8_t>>& images) {
    Bytes bytes;
    bytes.Le(0, 2).Le(1, 2).Le(images.size(), 2);
    std::size_t at = 6 + 16 * images.size();
    for (const std::vector<std::uint8_t>& image : images) {
        bytes.Le(0, 4).Le(1, 2).Le(32, 2).Le(image.size(), 4).Le(at, 4);
        at += image.size();
    }
    for (const std::vector<std::uint8_t>& image : images) {
        bytes.Append(image);
    }
    return bytes;
}

// An ICO's bitmap: a BITMAPINFOHEADER whose height counts the mask's rows too.
std::vector<std::uint8_t> IcoBitmap(std::int64_t width, std::int64_t height) {
    const std::vector<std::uint8_t> file = Bmp(40, width, height);
    return {file.begin() + 14, file.end()};
}

std::optional<DeclaredSize> Declared(const std::vector<std::uint8_t>& bytes) {
    MemoryPictureBytes source(bytes);
    return LargestDeclaredSize(source);
}

constexpr std::optional<DeclaredSize> kNone = std::nullopt;

DeclaredSize BelowZero(std::uint64_t width, std::uint64_t height) {
    DeclaredSize size{width, height};
    size.widthBelowZero = true;
    return size;
}

struct HeaderCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::optional<DeclaredSize> declared;
};

std::vector<HeaderCase> HeaderCases() {
    Bytes jpeg = Jpeg();
    Segment(jpeg, 0xE0, 14);
    FrameHeader(jpeg, 0xC0, 40000, 40000);
    Segment(jpeg, 0xDA, 10);

    // Every kind of byte the decoder passes over before the frame header,
    // over more than one read's window.
    Bytes passedOver = Jpeg();
    Segment(passedOver, 0xE1, 6000);           // Exif, with a thumbnail's bytes
    Segment(passedOver, 0xC4, 30);             // a Huffman table: C4 is no frame header
    passedOver.Text({"\x12\x34\xFF\x00", 4});  // bytes that are no marker, FF 00 among them
    passedOver.Le(0xFF, 1).Le(0xD0, 1);        // a restart marker, which has no length
    passedOver.Fill(3, 0xFF);                  // fill bytes before the next marker
    FrameHeader(passedOver, 0xC2, 30000, 20000);

    Bytes scanFirst = Jpeg();
    Segment(scanFirst, 0xDA, 10);
    FrameHeader(scanFirst, 0xC0, 40000, 40000);

    Bytes gifFrames = Gif(100, 100);
    GifFrame(gifFrames, 100, 100, 20);  // over more than one read's window
    GifFrame(gifFrames, 30000, 4000);
    GifFrame(gifFrames, 10, 10);
    gifFrames.Le(0x3B, 1);

    Bytes gifAfterTrailer = Gif(640, 480);
    GifFrame(gifAfterTrailer, 640, 480);
    gifAfterTrailer.Le(0x3B, 1);
    GifFrame(gifAfterTrailer, 60000, 60000);

    Bytes gifCut = Gif(300, 200);
    GifFrame(gifCut, 400, 300);
    const std::size_t secondFrame = gifCut.Size();
    GifFrame(gifCut, 60000, 60000);

    return {
        {"PNG", Png(23200, 23200), DeclaredSize{23200, 23200}},
        {"PNG of the largest width and height", Png(0xFFFFFFFF, 0xFFFFFFFF),
         DeclaredSize{0xFFFFFFFF, 0xFFFFFFFF}},
        {"PNG whose first chunk is not IHDR", Bytes().Text(kPng).Be(13, 4).Text("CgBI").Be(9, 4).Be(9, 4),
         kNone},
        {"PNG cut short in IHDR", Bytes().Text(kPng).Be(13, 4).Text("IHDR").Be(9, 4), kNone},
        {"JPEG, baseline", jpeg, DeclaredSize{40000, 40000}},
        {"JPEG, progressive, after what the decoder passes over", passedOver, DeclaredSize{30000, 20000}},
        {"JPEG whose pixels come before a frame header", scanFirst, kNone},
        {"JPEG cut short in its frame header", jpeg.Cut(25), kNone},
        {"GIF: its logical screen", Bytes(Gif(65535, 65535)).Le(0x3B, 1), DeclaredSize{65535, 65535}},
        {"GIF: its largest frame", gifFrames, DeclaredSize{30000, 4000}},
        {"GIF: nothing after the trailer", gifAfterTrailer, DeclaredSize{640, 480}},
        {"GIF cut short in its second frame's size", gifCut.Cut(secondFrame + 6), DeclaredSize{400, 300}},
        {"GIF cut short in its logical screen", Bytes().Text("GIF89a").Le(10, 2), kNone},
        {"BMP", Bmp(40, 20000, 10000), DeclaredSize{20000, 10000}},
        {"BMP with rows from the top", Bmp(124, 640, -20000), DeclaredSize{640, 20000}},
        {"BMP of the lowest height", Bmp(40, 1, INT32_MIN), DeclaredSize{1, 2147483648u}},
        {"BMP of a width below zero", Bmp(40, -10, 10), BelowZero(10, 10)},
        {"BMP of the lowest width", Bmp(108, INT32_MIN, 1), BelowZero(2147483648u, 1)},
        {"BMP, OS/2, unsigned 16-bit sizes", Bmp(12, 65535, 65535), DeclaredSize{65535, 65535}},
        {"BMP whose header is of no size there is", Bytes().Text("BM").Fill(12, 0).Le(8, 4).Le(100, 8),
         kNone},
        {"TIFF, little-endian, SHORT and LONG",
         Tiff(false, false, {{254, 4, 0}, {256, 3, 60000}, {257, 4, 3000000}}), DeclaredSize{60000, 3000000}},
        {"TIFF, big-endian, SHORT and SHORT", Tiff(true, false, {{257, 3, 2}, {256, 3, 50000}}),
         DeclaredSize{50000, 2}},
        {"BigTIFF, LONG8", Tiff(false, true, {{256, 16, 1ull << 40}, {257, 4, 5}}),
         DeclaredSize{1ull << 40, 5}},
        {"BigTIFF, big-endian", Tiff(true, true, {{256, 4, 70000}, {257, 16, 70000}}),
         DeclaredSize{70000, 70000}},
        {"TIFF without its height", Tiff(false, false, {{256, 3, 60000}}), kNone},
        {"TIFF whose width is text", Tiff(false, false, {{256, 2, 60000}, {257, 3, 10}}), kNone},
        {"TIFF whose directory lies beyond the end", Bytes().Text("II").Le(42, 2).Le(100000000, 4), kNone},
        {"ICO of a bitmap and a PNG", Ico({IcoBitmap(32, 64), Png(30000, 30000)}),
         DeclaredSize{30000, 30000}},
        {"ICO whose bitmap counts its mask's rows", Ico({IcoBitmap(100000, 6000), Png(16, 16)}),
         DeclaredSize{100000, 3000}},
        {"ICO of a bitmap of a width below zero", Ico({Png(16, 16), IcoBitmap(-16, 32)}), BelowZero(16, 16)},
        {"ICO whose image lies beyond the end", Bytes().Le(0, 2).Le(1, 2).Le(1, 2).Fill(12, 0).Le(5000, 4),
         kNone},
        {"text", Bytes().Text("these are words, not a picture\n"), kNone},
        {"nothing", {}, kNone},
    };
}

TEST(PictureHeader, EachFormatGivesTheLargestSizeItDeclares) {
    for (const HeaderCase& c : HeaderCases()) {
        SCOPED_TRACE(c.what);
        const std::optional<DeclaredSize> declared = Declared(c.bytes);
        ASSERT_EQ(declared.has_value(), c.declared.has_value());
        if (declared) {
            EXPECT_EQ(declared->width, c.declared->width);
            EXPECT_EQ(declared->height, c.declared->height);
            EXPECT_EQ(declared->widthBelowZero, c.declared->widthBelowZero);
        }
    }
}

TEST(PictureHeader, PixelsOfTheLargestSizesDoNotOverflow) {
    EXPECT_EQ((DeclaredSize{0xFFFFFFFF, 0xFFFFFFFF}.Pixels()), 0xFFFFFFFE00000001u);
    EXPECT_EQ((DeclaredSize{1ull << 40, 1ull << 40}.Pixels()), UINT64_MAX);
    EXPECT_EQ((DeclaredSize{0, UINT64_MAX}.Pixels()), 0u);
}

// A source that counts what it is asked for.
class CountedBytes final : public PictureBytes {
public:
    explicit CountedBytes(const std::vector<std::uint8_t>& bytes) : m_memory(bytes) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        ++reads;
        return m_memory.ReadAt(offset, out);
    }
    int reads = 0;

private:
    MemoryPictureBytes m_memory;
};

TEST(PictureHeader, AGifOfManyFramesIsReadAWindowAtATime) {
    // 4 MB of small frames, then a large one: every frame is looked at, and
    // the source is asked for each part of it once.
    Bytes gif = Gif(64, 64);
    for (int i = 0; i < 1500; ++i) {
        GifFrame(gif, 64, 64, 10);
    }
    GifFrame(gif, 20000, 20000);
    const std::vector<std::uint8_t> bytes = gif;
    CountedBytes source(bytes);
    EXPECT_EQ(LargestDeclaredSize(source), (DeclaredSize{20000, 20000}));
    EXPECT_LE(source.reads, static_cast<int>(bytes.size() / 4000));
}

}  // namespace
}  // namespace fw
