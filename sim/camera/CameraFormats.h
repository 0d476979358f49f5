// What the emulated camera offers: 1920 x 1080 and 1280 x 720, NV12 and YUY2,
// at 60 and 30 frames a second, each as a capture pin's media type.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "capture/MediaType.h"

namespace sim {

struct CameraFormat {
    bool nv12 = true;  // or YUY2
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;

    REFERENCE_TIME Interval() const { return 10'000'000 / framesPerSecond; }
    std::size_t Stride() const { return static_cast<std::size_t>(width) * (nv12 ? 1 : 2); }
    std::size_t FrameBytes() const {
        return nv12 ? Stride() * static_cast<std::size_t>(height) * 3 / 2
                    : Stride() * static_cast<std::size_t>(height);
    }
};

// Every offer, the one a camera starts with first.
const std::vector<CameraFormat>& CameraFormats();

// The media type of each offer, in the same order.
const std::vector<capture::MediaType>& CameraMediaTypes();

// The offer a type names: its subtype, size and rate; a type without a format
// block names the first offer of its subtype (or of any, without one).
std::optional<std::size_t> OfferOf(const AM_MEDIA_TYPE& type);

// The capabilities IAMStreamConfig::GetStreamCaps gives with an offer.
VIDEO_STREAM_CONFIG_CAPS CapsOf(const CameraFormat& format);

}  // namespace sim
