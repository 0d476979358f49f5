#include "framework/portable/PictureHeader.h"

#include <array>
#include <limits>
#include <string_view>

namespace fw {
namespace {

enum class Order { Little, Big };

// The source read through a window of its bytes, so that walking a GIF's
// blocks or a JPEG's markers a byte at a time reads the source once a window.
class Reader {
public:
    explicit Reader(PictureBytes& bytes) : m_bytes(bytes) {}

    // The out.size() (at most a window's) bytes at `offset`; false when they
    // are not all there.
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) {
        if (!Holds(offset, out.size())) {
            m_start = offset;
            m_count = m_bytes.ReadAt(offset, m_window);
            if (!Holds(offset, out.size())) {
                return false;
            }
        }
        std::memcpy(out.data(), m_window.data() + (offset - m_start), out.size());
        return true;
    }

    std::optional<std::uint8_t> Byte(std::uint64_t offset) {
        std::uint8_t byte = 0;
        return Read(offset, {&byte, 1}) ? std::optional<std::uint8_t>(byte) : std::nullopt;
    }

    // An unsigned number of `size` bytes (at most 8) at `offset`.
    std::optional<std::uint64_t> Number(std::uint64_t offset, std::size_t size, Order order) {
        std::array<std::uint8_t, 8> bytes{};
        if (size > bytes.size() || !Read(offset, {bytes.data(), size})) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint8_t byte = order == Order::Big ? bytes[i] : bytes[size - 1 - i];
            value = value << 8 | byte;
        }
        return value;
    }

    bool Starts(std::uint64_t offset, std::string_view signature) {
        std::array<std::uint8_t, 8> bytes{};
        return signature.size() <= bytes.size() && Read(offset, {bytes.data(), signature.size()}) &&
               std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
    }

private:
    bool Holds(std::uint64_t offset, std::size_t size) const {
        return offset >= m_start && offset - m_start <= m_count && size <= m_count - (offset - m_start);
    }

    PictureBytes& m_bytes;
    std::array<std::uint8_t, 4096> m_window{};
    std::uint64_t m_start = 0;
    std::size_t m_count = 0;
};

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

void Keep(std::optional<DeclaredSize>& largest, const DeclaredSize& size) {
    if (!largest || size.Pixels() > largest->Pixels()) {
        largest = size;
    }
}

// A signed 32-bit field, as BMP's width and height are stored.
DeclaredSize SignedSize(std::uint64_t width, std::uint64_t height) {
    const auto magnitude = [](std::uint64_t field) {
        const std::int64_t value = static_cast<std::int32_t>(static_cast<std::uint32_t>(field));
        return static_cast<std::uint64_t>(value < 0 ? -value : value);
    };
    DeclaredSize size{magnitude(width), magnitude(height)};
    size.widthBelowZero = static_cast<std::int32_t>(static_cast<std::uint32_t>(width)) < 0;
    return size;
}

// The first chunk, IHDR, at `at`: its length, its type, then width and height.
std::optional<DeclaredSize> Png(Reader& r, std::uint64_t at) {
    const std::optional<std::uint64_t> width = r.Number(at + 16, 4, Order::Big);
    const std::optional<std::uint64_t> height = r.Number(at + 20, 4, Order::Big);
    if (!r.Starts(at + 12, "IHDR") || !width || !height) {
        return std::nullopt;
    }
    return DeclaredSize{*width, *height};
}

// The frame header (SOF0 to SOF15, but for the tables DHT, JPG and DAC among them).
bool IsFrameHeader(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The markers from the start on, found as the decoder finds them: bytes up
// to an FF are passed over, so are repeated FFs, and FF 00 is no marker. The
// first frame header gives the size; the pixels (SOS) or the end before it
// give none.
std::optional<DeclaredSize> Jpeg(Reader& r) {
    std::uint64_t at = 2;  // after SOI
    for (;;) {
        std::optional<std::uint8_t> byte = r.Byte(at++);
        if (!byte) {
            return std::nullopt;
        }
        if (*byte != 0xFF) {
            continue;
        }
        do {
            byte = r.Byte(at++);
            if (!byte) {
                return std::nullopt;
            }
        } while (*byte == 0xFF);
        const std::uint8_t marker = *byte;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue;  // no segment follows these
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return std::nullopt;
        }
        if (IsFrameHeader(marker)) {
            // Its length, the sample precision, then the height and the width.
            const std::optional<std::uint64_t> height = r.Number(at + 3, 2, Order::Big);
            const std::optional<std::uint64_t> width = r.Number(at + 5, 2, Order::Big);
            if (!height || !width) {
                return std::nullopt;
            }
            return DeclaredSize{*width, *height};
        }
        // Any other segment: its length counts its own two bytes.
        const std::optional<std::uint64_t> length = r.Number(at, 2, Order::Big);
        if (!length) {
            return std::nullopt;
        }
        at += *length;
    }
}

std::uint64_t GifColourTable(std::uint8_t flags) {
    return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0;
}

// The logical screen, then every frame (image descriptor) up to the trailer,
// over the extensions' and the pixels' sub-blocks.
std::optional<DeclaredSize> Gif(Reader& r) {
    const std::optional<std::uint64_t> width = r.Number(6, 2, Order::Little);
    const std::optional<std::uint64_t> height = r.Number(8, 2, Order::Little);
    const std::optional<std::uint8_t> flags = r.Byte(10);
    if (!width || !height || !flags) {
        return std::nullopt;
    }
    std::optional<DeclaredSize> largest = DeclaredSize{*width, *height};
    std::uint64_t at = 13 + GifColourTable(*flags);
    for (;;) {
        const std::optional<std::uint8_t> block = r.Byte(at);
        if (!block) {
            return largest;
        }
        if (*block == 0x2C) {
            const std::optional<std::uint64_t> frameWidth = r.Number(at + 5, 2, Order::Little);
            const std::optional<std::uint64_t> frameHeight = r.Number(at + 7, 2, Order::Little);
            const std::optional<std::uint8_t> frameFlags = r.Byte(at + 9);
            if (!frameWidth || !frameHeight || !frameFlags) {
                return largest;
            }
            Keep(largest, DeclaredSize{*frameWidth, *frameHeight});
            at += 10 + GifColourTable(*frameFlags) + 1;  // the descriptor, its colours, the LZW code size
        } else if (*block == 0x21) {
            at += 2;  // the introducer and the extension's label
        } else {
            return largest;  // the trailer, or no block of a GIF: the decoder stops there too
        }
        for (;;) {  // sub-blocks, each after its length, up to an empty one
            const std::optional<std::uint8_t> length = r.Byte(at);
            if (!length) {
                return largest;
            }
            at += 1 + *length;
            if (*length == 0) {
                break;
            }
        }
    }
}

// The file header, then the bitmap header: an OS/2 one of 12 bytes with
// unsigned 16-bit sizes, or any later one with signed 32-bit sizes, whose
// height is below zero for rows from the top.
std::optional<DeclaredSize> Bmp(Reader& r) {
    const std::optional<std::uint64_t> headerSize = r.Number(14, 4, Order::Little);
    if (!headerSize) {
        return std::nullopt;
    }
    if (*headerSize == 12) {
        const std::optional<std::uint64_t> width = r.Number(18, 2, Order::Little);
        const std::optional<std::uint64_t> height = r.Number(20, 2, Order::Little);
        if (!width || !height) {
            return std::nullopt;
        }
        return DeclaredSize{*width, *height};
    }
    const std::optional<std::uint64_t> width = r.Number(18, 4, Order::Little);
    const std::optional<std::uint64_t> height = r.Number(22, 4, Order::Little);
    if (*headerSize < 16 || !width || !height) {
        return std::nullopt;
    }
    return SignedSize(*width, *height);
}

// The first directory's ImageWidth (256) and ImageLength (257). A classic
// TIFF has 32-bit offsets and 12-byte entries, a BigTIFF 64-bit ones and
// 20-byte entries; a value is held in the entry itself.
std::optional<DeclaredSize> Tiff(Reader& r, Order order, bool big) {
    const std::size_t offsetSize = big ? 8 : 4;
    const std::size_t countSize = big ? 8 : 2;
    const std::uint64_t entrySize = big ? 20 : 12;
    if (big && r.Number(4, 2, order) != 8u) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> directory = r.Number(big ? 8 : 4, offsetSize, order);
    const std::optional<std::uint64_t> count =
        directory ? r.Number(*directory, countSize, order) : std::nullopt;
    if (!count || *count > (std::numeric_limits<std::uint64_t>::max() - *directory - countSize) / entrySize) {
        return std::nullopt;
    }
    std::optional<std::uint64_t> width;
    std::optional<std::uint64_t> height;
    for (std::uint64_t i = 0; i < *count && !(width && height); ++i) {
        const std::uint64_t entry = *directory + countSize + i * entrySize;
        const std::optional<std::uint64_t> tag = r.Number(entry, 2, order);
        const std::optional<std::uint64_t> type = r.Number(entry + 2, 2, order);
        if (!tag || !type) {
            return std::nullopt;
        }
        if (*tag != 256 && *tag != 257) {
            continue;
        }
        const std::uint64_t value = entry + 4 + offsetSize;  // after the tag, the type and the count
        std::optional<std::uint64_t> size;
        if (*type == 3) {  // SHORT
            size = r.Number(value, 2, order);
        } else if (*type == 4) {  // LONG
            size = r.Number(value, 4, order);
        } else if (*type == 16 && big) {  // LONG8
            size = r.Number(value, 8, order);
        }
        if (!size) {
            return std::nullopt;
        }
        (*tag == 256 ? width : height) = size;
    }
    if (!width || !height) {
        return std::nullopt;
    }
    return DeclaredSize{*width, *height};
}

// Every image of the directory: a PNG, or a bitmap header without the file
// header, whose height counts the colour rows and the mask's rows.
std::optional<DeclaredSize> Ico(Reader& r) {
    const std::optional<std::uint64_t> count = r.Number(4, 2, Order::Little);
    std::optional<DeclaredSize> largest;
    for (std::uint64_t i = 0; count && i < *count; ++i) {
        const std::optional<std::uint64_t> at = r.Number(6 + 16 * i + 12, 4, Order::Little);
        if (!at) {
            break;
        }
        std::optional<DeclaredSize> image;
        if (r.Starts(*at, kPngSignature)) {
            image = Png(r, *at);
        } else {
            const std::optional<std::uint64_t> headerSize = r.Number(*at, 4, Order::Little);
            const std::optional<std::uint64_t> width = r.Number(*at + 4, 4, Order::Little);
            const std::optional<std::uint64_t> height = r.Number(*at + 8, 4, Order::Little);
            if (headerSize && *headerSize >= 16 && width && height) {
                image = SignedSize(*width, *height);
                image->height /= 2;
            }
        }
        if (image && image->widthBelowZero) {
            return image;
        }
        if (image) {
            Keep(largest, *image);
        }
    }
    return largest;
}

}  // namespace

std::uint64_t DeclaredSize::Pixels() const {
    if (width != 0 && height > std::numeric_limits<std::uint64_t>::max() / width) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return width * height;
}

std::optional<DeclaredSize> LargestDeclaredSize(PictureBytes& bytes) {
    Reader r(bytes);
    if (r.Starts(0, kPngSignature)) {
        return Png(r, 0);
    }
    if (r.Starts(0, "\xFF\xD8")) {
        return Jpeg(r);
    }
    if (r.Starts(0, "GIF")) {
        return Gif(r);
    }
    if (r.Starts(0, "BM")) {
        return Bmp(r);
    }
    if (r.Starts(0, {"II*\0", 4}) || r.Starts(0, {"II+\0", 4})) {
        return Tiff(r, Order::Little, r.Starts(2, "+"));
    }
    if (r.Starts(0, {"MM\0*", 4}) || r.Starts(0, {"MM\0+", 4})) {
        return Tiff(r, Order::Big, r.Starts(3, "+"));
    }
    if (r.Starts(0, {"\0\0\1\0", 4}) || r.Starts(0, {"\0\0\2\0", 4})) {
        return Ico(r);
    }
    return std::nullopt;
}

}  // namespace fw
