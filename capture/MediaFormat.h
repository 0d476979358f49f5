// What a DirectShow media type says of a video frame, read with every size
// checked against the others: the sink takes a type only when this reads it.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <optional>

#include "capture/VideoFrame.h"

namespace capture {

// The largest side the sink takes; larger declarations are refused, not trusted.
inline constexpr int kLargestSide = 16384;

// The frame format of an NV12, YUY2 or RGB32 video type with a VIDEOINFOHEADER
// or VIDEOINFOHEADER2 format block; nothing for any other type, a block too
// short for its header, a size out of range, a bit count that is not the
// format's, or an odd width (YUY2, NV12) or height (NV12).
std::optional<VideoFormat> VideoFormatOf(const AM_MEDIA_TYPE& type);

// The format's place among the sink's preferences, lowest first: NV12, YUY2,
// RGB32, then any other video subtype, which only a decoder can bring to the
// sink; nothing for a type that is not video.
std::optional<int> SubtypePreference(const AM_MEDIA_TYPE& type);

// The width, height and frame interval a video type declares, whatever its
// subtype (also a compressed one); nothing without a video header.
struct DeclaredSize {
    int width = 0;
    int height = 0;
    std::int64_t frameInterval = 0;
};
std::optional<DeclaredSize> DeclaredSizeOf(const AM_MEDIA_TYPE& type);

// The format's name as a user knows it: "NV12", "YUY2", "RGB32".
const wchar_t* PixelFormatName(PixelFormat format);

}  // namespace capture
