// How the device keys, as this tool assumes it: a pixel is keyed when each of
// its Y, Cb and Cr, from RgbToYCbCr, lies within the range's Bottom and Top,
// both included. A range whose Bottom is above its Top in any component keys
// nothing. Everything else here about the key (the set of keyed colours, a
// keyed picture, the plane) must agree with these functions, and the tests
// hold it to them.
#pragma once

#include "settings/SettingsBlocks.h"
#include "settings/ColourConversion.h"

namespace settings {

// True when Bottom is above Top in any component.
bool KeysNothing(const ChromaKeyBounds& range);

// True when each of Y, Cb, Cr lies within [Bottom, Top].
bool IsKeyedValue(const ChromaKeyBounds& range, YCbCr value);

// True when the device keys a pixel of this colour: RgbToYCbCr, then the test above.
bool IsKeyedColour(const ChromaKeyBounds& range, Rgb colour);

}  // namespace settings
