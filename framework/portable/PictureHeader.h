// The size that a picture file gives in its own header, read before any
// decoder is made: some decoders decode the whole picture as soon as they are
// made, so a small file that declares a huge size must be refused from these
// few fields. PNG (IHDR), JPEG (the frame header, SOFn), GIF (the logical
// screen and every frame), BMP, TIFF (the first directory, BigTIFF too) and
// ICO (every image, BMP or PNG). No Windows headers: the pure tests and the
// fuzz targets take it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace fw {

// Where a header's bytes come from: a file, or bytes in memory.
class PictureBytes {
public:
    virtual ~PictureBytes() = default;
    // Copies up to out.size() bytes from `offset` into `out` and says how
    // many there were: fewer only at the end, none beyond it or when the
    // bytes cannot be read.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class MemoryPictureBytes final : public PictureBytes {
public:
    explicit MemoryPictureBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset >= m_bytes.size()) {
            return 0;
        }
        const std::size_t count = std::min(out.size(), m_bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(out.data(), m_bytes.data() + offset, count);
        return count;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

struct DeclaredSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;  // a bottom-up or top-down BMP's alike: the number of rows
    // A BMP whose width is below zero, which no picture has (`width` is then
    // its magnitude).
    bool widthBelowZero = false;

    // width x height, or the largest number there is when that is larger.
    std::uint64_t Pixels() const;
    bool operator==(const DeclaredSize&) const = default;
};

// The largest picture, by pixels, that the header declares: a GIF's logical
// screen or any of its frames, any of an ICO's images; the first of equals.
// A BMP width below zero is given at once. Nothing when the bytes are none
// of the formats above or their header is cut short before a size; a GIF or
// ICO cut short gives the largest of the sizes before the cut.
std::optional<DeclaredSize> LargestDeclaredSize(PictureBytes& bytes);

}  // namespace fw
