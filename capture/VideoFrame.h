// A camera's picture as the capture graph hands it over: its format, as the
// connection's media type declares it, and its bytes as the camera sent them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace capture {

// The uncompressed formats the sink takes; anything else the graph must
// decode into one of these first.
enum class PixelFormat {
    Nv12,   // a plane of Y, then Cb and Cr interleaved at half width and height
    Yuy2,   // Y0 Cb Y1 Cr for each two pixels
    Rgb32,  // blue, green, red and one unused byte each
};

// What the media type says of how its Y'CbCr was made; Unknown where it is
// silent, and the frame rule's defaults then decide (settings/key/VideoFrame.h).
enum class ColourMatrix { Unknown, Bt601, Bt709 };
enum class ColourRange { Unknown, Studio, Full };

struct VideoFormat {
    PixelFormat pixels = PixelFormat::Nv12;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;  // bytes from one row to the next (NV12: of the Y plane and the chroma plane)
    bool bottomUp = false;   // RGB32 rows stored from the bottom, as a DIB with a positive height
    ColourMatrix matrix = ColourMatrix::Unknown;
    ColourRange range = ColourRange::Unknown;
    bool decodedFromMjpeg = false;   // the graph put a decoder between an MJPEG camera and the sink
    std::int64_t frameInterval = 0;  // in 100 ns units, as declared; 0 when not

    // The bytes one frame of this format fills.
    std::size_t FrameBytes() const {
        const std::size_t rows = static_cast<std::size_t>(height);
        return pixels == PixelFormat::Nv12 ? stride * (rows + (rows + 1) / 2) : stride * rows;
    }
    bool operator==(const VideoFormat&) const = default;
};

struct VideoFrame {
    VideoFormat format;
    std::vector<std::uint8_t> bytes;  // FrameBytes() of them
    std::uint64_t number = 0;         // 1 for the stream's first frame, counted at the sink
};

}  // namespace capture
