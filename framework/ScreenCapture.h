// The screen as it is: every monitor, the whole virtual screen, as one picture.
#pragma once

#include "framework/Picture.h"

namespace fw {

// In physical pixels (the program is per-monitor DPI aware), opaque. Refused
// like a picture file over kMaxPicturePixels.
PictureRead CaptureScreen();

}  // namespace fw
