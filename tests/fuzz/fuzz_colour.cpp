// The two colour conversions for any inputs: results in range, the same
// result every time, and each result moving only the way its coefficients
// point when one input grows by one.
#include <cstdint>
#include <limits>

#include "FuzzInput.h"
#include "settings/ColourConversion.h"

namespace {

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

bool AtLeast(const settings::Rgb& a, const settings::Rgb& b) {
    return a.r >= b.r && a.g >= b.g && a.b >= b.b;
}

void CheckYCbCrToRgb(int y, int cb, int cr) {
    const settings::Rgb rgb = settings::YCbCrToRgb(y, cb, cr);
    FUZZ_CHECK(InRange(rgb.r, 0, 255) && InRange(rgb.g, 0, 255) && InRange(rgb.b, 0, 255));
    FUZZ_CHECK(settings::YCbCrToRgb(y, cb, cr) == rgb);
    if (y < std::numeric_limits<int>::max()) {
        // Y adds the same positive share to all three.
        FUZZ_CHECK(AtLeast(settings::YCbCrToRgb(y + 1, cb, cr), rgb));
    }
    if (cb < std::numeric_limits<int>::max()) {
        const settings::Rgb next = settings::YCbCrToRgb(y, cb + 1, cr);
        FUZZ_CHECK(next.r == rgb.r && next.g <= rgb.g && next.b >= rgb.b);
    }
    if (cr < std::numeric_limits<int>::max()) {
        const settings::Rgb next = settings::YCbCrToRgb(y, cb, cr + 1);
        FUZZ_CHECK(next.r >= rgb.r && next.g <= rgb.g && next.b == rgb.b);
    }
}

void CheckRgbToYCbCr(int r, int g, int b) {
    const settings::YCbCr ycbcr = settings::RgbToYCbCr(r, g, b);
    FUZZ_CHECK(InRange(ycbcr.y, 16, 235) && InRange(ycbcr.cb, 16, 240) && InRange(ycbcr.cr, 16, 240));
    FUZZ_CHECK(settings::RgbToYCbCr(r, g, b) == ycbcr);
    if (r < std::numeric_limits<int>::max()) {
        const settings::YCbCr next = settings::RgbToYCbCr(r + 1, g, b);
        FUZZ_CHECK(next.y >= ycbcr.y && next.cb <= ycbcr.cb && next.cr >= ycbcr.cr);
    }
    if (g < std::numeric_limits<int>::max()) {
        const settings::YCbCr next = settings::RgbToYCbCr(r, g + 1, b);
        FUZZ_CHECK(next.y >= ycbcr.y && next.cb <= ycbcr.cb && next.cr <= ycbcr.cr);
    }
    if (b < std::numeric_limits<int>::max()) {
        const settings::YCbCr next = settings::RgbToYCbCr(r, g, b + 1);
        FUZZ_CHECK(next.y >= ycbcr.y && next.cb >= ycbcr.cb && next.cr <= ycbcr.cr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader input(data, size);
    const int a = input.Int32();
    const int b = input.Int32();
    const int c = input.Int32();
    CheckYCbCrToRgb(a, b, c);
    CheckRgbToYCbCr(a, b, c);
    // The byte range the page actually converts, from the same input.
    CheckRgbToYCbCr(a & 0xFF, b & 0xFF, c & 0xFF);
    CheckYCbCrToRgb(a & 0xFF, b & 0xFF, c & 0xFF);
    return 0;
}
