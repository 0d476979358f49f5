// A camera's frame as the frame rule reads it (settings/key/VideoFrame.h),
// and as the picture that key and fit take: the capture layer knows the media
// type and the sample, the settings the colour space and the conversion.
#pragma once

#include "capture/VideoFrame.h"
#include "framework/Picture.h"
#include "settings/key/VideoFrame.h"

namespace cli {

// A view of `frame`'s bytes, which must outlive it.
settings::VideoFrame FrameView(const capture::VideoFrame& frame);

// Opaque, rows from the top; empty (no pixels) for a frame the rule cannot read.
fw::Picture PictureOfFrame(const capture::VideoFrame& frame);

}  // namespace cli
