// Which of a camera's formats a stream asks for. Without a request the
// graph takes the camera's best by the sink's preference (CaptureGraph.h).
#pragma once

#include <optional>

#include "capture/VideoFrame.h"

namespace capture {

struct StreamRequest {
    std::optional<PixelFormat> pixels;  // only this format; none: any
    int width = 0;                      // 0: any
    int height = 0;                     // 0: any
    int framesPerSecond = 0;            // 0: any; else within half a frame a second
};

}  // namespace capture
