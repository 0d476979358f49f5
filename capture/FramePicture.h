// A camera frame as the 32-bit BGRA picture that the key and the fit take,
// by a plain conversion of its Y'CbCr to R'G'B'. Where the media type does
// not say how its Y'CbCr was made, the usual choice of cameras is taken:
// BT.601 below 720 lines and BT.709 from 720, in studio range, but full
// range for a frame decoded from MJPEG.
#pragma once

#include "capture/VideoFrame.h"
#include "framework/Picture.h"

namespace capture {

// The frame's matrix and range once the defaults above are applied.
ColourMatrix MatrixOf(const VideoFormat& format);
ColourRange RangeOf(const VideoFormat& format);

// Opaque, rows from the top. An empty picture (no pixels) for a frame whose
// bytes are fewer than its format fills.
fw::Picture PictureOfFrame(const VideoFrame& frame);

}  // namespace capture
