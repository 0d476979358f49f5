// A stream stopped without waiting for it. Stopping tears the graph down on
// the capture thread and waits for that thread; a camera's driver may take
// its time over it, and a window must not. So the window hands the stream
// over here, and a thread of its own stops it and lets go of the camera.
#pragma once

#include <memory>

#include "capture/CameraStream.h"

namespace capture {

// Ends `stream` and lets go of its camera on a thread of its own; returns at
// once. Without a thread to spare it stops the stream here, waiting. A
// stopped stream's last message to its window (its end) may still arrive.
void StopInBackground(std::unique_ptr<CameraStream> stream);

// Waits until every stream handed to StopInBackground has let go of its
// camera: before the program's end, and for a test that counts what is left.
void WaitForBackgroundStops();

}  // namespace capture
