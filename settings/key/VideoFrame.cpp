#include "settings/key/VideoFrame.h"

#include <limits>

namespace settings {
namespace {

constexpr int kHdLines = 720;  // from here on, video is BT.709 unless it says otherwise

// a * b + c, false when it does not fit: a pitch and a height from a media
// type may be anything.
bool MultiplyAdd(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t& result) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if (b != 0 && a > (kMax - c) / b) {
        return false;
    }
    result = a * b + c;
    return true;
}

// Bytes each row of the frame's (last) plane reads; 0 for a format that
// is none of the three.
std::uint64_t RowBytes(const VideoFrame& frame) {
    const std::uint64_t width = static_cast<std::uint64_t>(frame.width);
    const std::uint64_t pairs = (width + 1) / 2;
    switch (frame.format) {
        case FrameFormat::Nv12:
            return 2 * pairs;  // the chroma row's; the Y row's is no longer
        case FrameFormat::Yuy2:
            return 4 * pairs;
        case FrameFormat::Rgb32:
            return 4 * width;
    }
    return 0;
}

}  // namespace

FrameColourSpace ColourSpaceOf(const VideoFrame& frame) {
    FrameColourSpace space{frame.matrix, frame.range};
    if (space.matrix == ColourMatrix::Unknown) {
        space.matrix = frame.height < kHdLines ? ColourMatrix::Bt601 : ColourMatrix::Bt709;
    }
    if (space.range == ColourRange::Unknown) {
        space.range = frame.fromMjpeg ? ColourRange::Full : ColourRange::Studio;
    }
    return space;
}

bool IsReadable(const VideoFrame& frame) {
    if (frame.data == nullptr || frame.width <= 0 || frame.height <= 0) {
        return false;
    }
    if (frame.bottomUp && frame.format != FrameFormat::Rgb32) {
        return false;
    }
    const std::uint64_t rowBytes = RowBytes(frame);
    const std::uint64_t pitch = frame.pitch;
    if (rowBytes == 0 || pitch < rowBytes) {
        return false;
    }
    // The rows before the last one read, then that one's bytes.
    std::uint64_t rowsBefore = static_cast<std::uint64_t>(frame.height) - 1;
    if (frame.format == FrameFormat::Nv12) {
        rowsBefore =
            static_cast<std::uint64_t>(frame.height) + (static_cast<std::uint64_t>(frame.height) + 1) / 2 - 1;
    }
    std::uint64_t needed = 0;
    return MultiplyAdd(pitch, rowsBefore, rowBytes, needed) && needed <= frame.size;
}

}  // namespace settings
