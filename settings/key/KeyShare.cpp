/*
 * Words the share of keyed colours or pixels, with none and all settled before any rounding. The
 * text and the number both rest on Hundredths, so they round alike.
 */
#include "settings/key/KeyShare.h"

#include <algorithm>

#include "settings/key/KeyedColours.h"

namespace settings {
namespace {

// Hundredths of a percent, rounded half up, in whole numbers: no locale, no
// binary fraction. `part` is above 0 and below `whole`.
std::uint64_t Hundredths(std::uint64_t part, std::uint64_t whole) {
    // 1 of 8 gives 20008 / 16 = 1250, that is 12.50 %. With `whole` below 2^48 the product stays
    // below 2^63.
    return (part * 20000 + whole) / (2 * whole);
}

}  // namespace

std::string PercentText(std::uint64_t part, std::uint64_t whole) {
    if (whole == 0 || part == 0) {
        return "0 %";
    }
    if (part >= whole) {
        return "100 %";
    }
    const std::uint64_t hundredths = Hundredths(part, whole);
    if (hundredths == 0) {
        return "under 0.01 %";
    }
    if (hundredths >= 10000) {
        return "over 99.99 %";
    }
    // 205 hundredths leave a fraction of 5, which needs the ".0" to read 2.05 and not 2.5.
    const std::uint64_t fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction) + " %";
}

double PercentNumber(std::uint64_t part, std::uint64_t whole) {
    if (whole == 0 || part == 0) {
        return 0;
    }
    if (part >= whole) {
        return 100;
    }
    // The clamp matches the text's "under" and "over" cases: 0 becomes 0.01 and 10000 becomes
    // 99.99.
    return static_cast<double>(std::clamp<std::uint64_t>(Hundredths(part, whole), 1, 9999)) / 100;
}

std::string ColourShareText(std::uint32_t keyedColours) {
    if (keyedColours == 0) {
        return "Keys no colour";
    }
    if (keyedColours >= kAllColours) {
        return "Keys all colours";
    }
    return "Keys " + PercentText(keyedColours, kAllColours) + " of all colours";
}

std::string PictureShareText(std::uint64_t keyedPixels, std::uint64_t pixels) {
    // Tested before the "all" case, so a picture of 0 pixels reads as none.
    if (keyedPixels == 0) {
        return "Keys none of the picture's pixels";
    }
    if (keyedPixels >= pixels) {
        return "Keys all of the picture's pixels";
    }
    return "Keys " + PercentText(keyedPixels, pixels) + " of the picture's pixels";
}

}  // namespace settings
