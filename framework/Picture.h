// Pictures through the Windows Imaging Component: a file or bytes in memory
// (PNG, JPEG, BMP, GIF, TIFF, or any other format the system has a codec for)
// decoded into one 32-bit BGRA buffer, and such a buffer encoded as PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// Larger pictures are refused from their size alone, as their own header
// declares it (PictureHeader.h), before any decoder is made: 100 megapixels
// already take 400 MB as 32-bit pixels.
inline constexpr std::uint64_t kMaxPicturePixels = 100'000'000;

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Blue, green, red, alpha (straight, not premultiplied) for each pixel,
    // rows from the top, no gaps: Stride() bytes a row.
    std::vector<std::uint8_t> bgra;

    std::size_t Stride() const { return static_cast<std::size_t>(width) * 4; }
};

enum class PictureError {
    None,
    CannotOpen,     // the file: missing, not allowed, in use
    Empty,          // no bytes at all
    UnknownFormat,  // no codec of the system takes it, or its pixels cannot become 32-bit BGRA
    Damaged,        // a known format, but corrupt or cut short
    TooLarge,       // over kMaxPicturePixels
    OutOfMemory,
};

struct PictureRead {
    std::optional<Picture> picture;  // when decoded; its first frame, for formats with several
    PictureError error = PictureError::None;
    std::wstring message;  // otherwise what is wrong, as a sentence for the user
};

// The first frame of the picture in a file.
PictureRead DecodePictureFile(const std::wstring& path);

// The first frame of a picture in memory, e.g. pasted from the clipboard.
PictureRead DecodePictureBytes(const std::uint8_t* data, std::size_t size);

// The picture as PNG bytes, with its alpha. False, with `message` set, when
// the system's encoder fails or the picture's buffer does not match its size.
bool EncodePng(const Picture& picture, std::vector<std::uint8_t>& png, std::wstring& message);

// The picture as a PNG file, written as WriteFileReplacing writes: through a
// new file of its own beside `path`, which then replaces it. False, with `message` set and nothing left
// behind, when any step fails; an existing file at `path` is then untouched.
bool WritePngFile(const Picture& picture, const std::wstring& path, std::wstring& message);

}  // namespace fw
