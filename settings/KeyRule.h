// How the device keys, as this tool assumes it: a pixel is keyed when each of
// its Y, Cb and Cr, from RgbToYCbCr, lies within the range's Bottom and Top,
// both included. A range whose Bottom is above its Top in any component keys
// nothing. Everything else here about the key (the set of keyed colours, a
// keyed picture, the plane) must agree with these functions, and the tests
// hold it to them.
#pragma once

#include "app/SettingsBlocks.h"
#include "pages/chroma/ColourConversion.h"

namespace settings {

// True when Bottom is above Top in any component.
bool KeysNothing(const app::ChromaKeyBounds& range);

// True when each of Y, Cb, Cr lies within [Bottom, Top].
bool IsKeyedValue(const app::ChromaKeyBounds& range, chroma::YCbCr value);

// True when the device keys a pixel of this colour: RgbToYCbCr, then the test above.
bool IsKeyedColour(const app::ChromaKeyBounds& range, chroma::Rgb colour);

}  // namespace settings
