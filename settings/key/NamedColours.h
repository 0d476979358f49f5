// The colours the key preview names in a row and marks on the plane: the
// colour bars at 100 % and 75 %, white, grey and black, as full-range 8-bit RGB.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "settings/ColourConversion.h"
#include "settings/SettingsBlocks.h"

namespace settings {

struct NamedColour {
    std::string_view name;  // "Red 100 %", "Yellow 75 %", "White", ...
    Rgb rgb;
};

// The six 100 % bars the plane marks: red, green, blue, cyan, magenta, yellow.
std::span<const NamedColour> ColourBarTargets();

// The row: the 100 % bars in the order of a bar chart (yellow, cyan, green,
// magenta, red, blue), the same at 75 % (191 of 255), then white (255), grey
// (128) and black (0).
std::span<const NamedColour> NamedColours();

struct NamedColourKey {
    NamedColour colour;
    bool keyed;
};

// Each colour of the row, and whether `range` keys it.
std::vector<NamedColourKey> KeyNamedColours(const ChromaKeyBounds& range);

}  // namespace settings
