/*
 * Tests a colour against a range by plain comparisons, both ends included.
 */
#include "settings/key/KeyRule.h"

namespace settings {

bool KeysNothing(const ChromaKeyBounds& range) {
    return range.bottom.y > range.top.y || range.bottom.cb > range.top.cb || range.bottom.cr > range.top.cr;
}

// Needs no KeysNothing check first: no value is both at least Bottom and at most a lower Top.
bool IsKeyedValue(const ChromaKeyBounds& range, YCbCr value) {
    return value.y >= range.bottom.y && value.y <= range.top.y && value.cb >= range.bottom.cb &&
           value.cb <= range.top.cb && value.cr >= range.bottom.cr && value.cr <= range.top.cr;
}

bool IsKeyedColour(const ChromaKeyBounds& range, Rgb colour) {
    return IsKeyedValue(range, RgbToYCbCr(colour.r, colour.g, colour.b));
}

}  // namespace settings
