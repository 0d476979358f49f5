// A video frame as a capture graph hands it over: the sample's bytes and the
// media type's description of them. A view; the sample belongs to its owner.
//
// The layouts, as DirectShow defines them:
// - NV12: the Y plane, `height` rows of `width` bytes, then the chroma plane
//   right after it at `pitch` * `height`, one row for each two rows of Y,
//   holding Cb, Cr for each two columns (odd sizes round the chroma up); both
//   planes' rows `pitch` bytes apart;
// - YUY2: one row of Y0 Cb Y1 Cr for each two pixels (an odd width's last
//   pixel uses the first half of its group);
// - RGB32: B, G, R and a fourth byte, which is ignored, for each pixel; the
//   rows from the bottom when `bottomUp` is set, as an RGB media type whose
//   height is positive stores them. Y'CbCr rows always run from the top.
#pragma once

#include <cstddef>
#include <cstdint>

namespace settings {

enum class FrameFormat : std::uint8_t { Nv12, Yuy2, Rgb32 };

// What the media type says of its Y'CbCr, when it says anything.
enum class ColourMatrix : std::uint8_t { Unknown, Bt601, Bt709 };
enum class ColourRange : std::uint8_t {
    Unknown,
    Studio,  // Y' 16 to 235, Cb and Cr 16 to 240
    Full,    // all three 0 to 255
};

struct VideoFrame {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;  // the bytes at `data` that belong to the sample
    int width = 0;
    int height = 0;
    std::size_t pitch = 0;  // bytes from the start of one row to the next, in each plane
    FrameFormat format = FrameFormat::Nv12;
    ColourMatrix matrix = ColourMatrix::Unknown;
    ColourRange range = ColourRange::Unknown;
    bool fromMjpeg = false;  // decoded from MJPEG in the graph: its range defaults to full
    bool bottomUp = false;   // RGB32 only
};

// The colour space a frame's Y'CbCr is read in: what the media type declares,
// otherwise the usual defaults of video: BT.601 below 720 lines, BT.709 from
// 720 lines; full range for decoded MJPEG, studio range for the rest.
struct FrameColourSpace {
    ColourMatrix matrix;
    ColourRange range;
};
FrameColourSpace ColourSpaceOf(const VideoFrame& frame);

// True when every byte the frame's layout reads lies within its `size`:
// data present, width and height positive, each row within its pitch, and
// the last row of the last plane within the sample. A frame cut short, or
// one whose sizes overflow, is not readable, and nothing of it is keyed or
// drawn. A bottom-up frame must be RGB32, and a format one of the three.
bool IsReadable(const VideoFrame& frame);

}  // namespace settings
