// The video input devices DirectShow knows: each camera with its friendly
// name and device path, and the moniker that makes its source filter.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <string>
#include <vector>

#include "capture/DirectShowModule.h"
#include "framework/ComPtr.h"

namespace capture {

struct Camera {
    std::wstring name;        // its FriendlyName
    std::wstring devicePath;  // its DevicePath; empty for a camera without one (a program's camera)
    std::wstring moniker;     // its moniker's display name, which tells it apart across listings

    bool operator==(const Camera&) const = default;
};

struct CameraListing {
    enum class Outcome {
        Listed,     // `cameras` is every camera there is, none included
        NoSupport,  // DirectShow is missing: "no camera support on this PC"
        Failed,     // DirectShow is there but did not list its cameras
    };
    Outcome outcome = Outcome::Listed;
    std::vector<Camera> cameras;
    std::wstring message;  // NoSupport and Failed: why, as a sentence
};

// The cameras, in DirectShow's order. Initialises COM on the calling thread
// for the call when it is not yet (and undoes it), so that it can be called
// from any thread.
CameraListing ListCameras();

// Within an apartment of the calling thread: the cameras, and with each its
// moniker in `monikers` (same order), for binding one. `directShow` must be
// loaded.
CameraListing ListCamerasHere(const DirectShowModule& directShow,
                              std::vector<fw::ComPtr<IMoniker>>* monikers = nullptr);

}  // namespace capture
