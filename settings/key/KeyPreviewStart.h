// What the key preview takes from the chroma key page besides the range: the
// Reference, when it holds a picked colour, and the Y at which the plane opens.
#pragma once

#include <optional>

#include "settings/ColourConversion.h"
#include "settings/SettingsBlocks.h"

namespace settings {

// The Reference group's Y, Cb, Cr as the page shows them, when they can be a
// picked colour: a pick gives Y of 16 to 235 and Cb, Cr of 16 to 240, while
// the page shows 0, 0, 0 before the first pick and after a Read. Nothing otherwise.
std::optional<YCbCr> PickedReference(YCbCr shown);

// The Y the plane starts at: the Reference's when a colour has been picked,
// otherwise midway between Bottom Y and Top Y (rounded down).
int StartingPlaneY(const ChromaKeyBounds& range, std::optional<YCbCr> reference);

}  // namespace settings
