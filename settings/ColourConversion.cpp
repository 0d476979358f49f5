#include "settings/ColourConversion.h"

#include <cstdint>

// Each product is rounded to double before it is added, and the sums run in the
// order written. A multiply fused with an add (FMA) changes some results by one;
// MSVC fuses only under /fp:fast or /fp:contract, GCC only when it targets an
// FMA-capable instruction set (-march), clang only where this pragma is absent.
// The x87 unit's wider intermediates change some too, so 32-bit builds compute
// in SSE2 (see CMakeLists.txt). The tests hold inputs that catch either.
#if defined(_MSC_VER) && !defined(__clang__)
#pragma fp_contract(off)
#elif defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace settings {
namespace {

// Truncation toward zero, then a clamp to 0 to 255, decided on the double so
// that huge values never reach an out-of-range conversion to int.
int TruncateToByte(double v) {
    if (v < 0.0) {
        return 0;  // (-1, 0) truncates to 0 as well
    }
    if (v >= 255.0) {
        return 255;
    }
    return static_cast<int>(v);
}

// Rounding to single precision first is what turns a sum just below a whole
// number into that number: (0, 110, 80) gives Y' = 88.99999999999999 in
// double, which would truncate to 88, while the nearest float is 89.
int RoundClampTruncate(double v, float high) {
    float f = static_cast<float>(v);
    if (f < 16.0f) {
        f = 16.0f;
    }
    if (f > high) {
        f = high;
    }
    return static_cast<int>(f);
}

}  // namespace

Rgb YCbCrToRgb(int y, int cb, int cr) {
    // The offsets are taken in 64 bits: Y - 16 of the smallest int overflows int.
    const double dy = static_cast<double>(static_cast<std::int64_t>(y) - 16);
    const double dcb = static_cast<double>(static_cast<std::int64_t>(cb) - 128);
    const double dcr = static_cast<double>(static_cast<std::int64_t>(cr) - 128);

    const double t = 1.164 * dy;
    const double red = (1.793 * dcr + t) + 0.5;
    const double green = ((t - 0.534 * dcr) - 0.213 * dcb) + 0.5;
    const double blue = (2.115 * dcb + t) + 0.5;
    return Rgb{TruncateToByte(red), TruncateToByte(green), TruncateToByte(blue)};
}

int YOf(int r, int g, int b) {
    const double dr = r;
    const double dg = g;
    const double db = b;
    return RoundClampTruncate(((0.062 * db + (0.183 * dr + 0.614 * dg)) + 16.0) + 0.5, 235.0f);
}

int CbOf(int r, int g, int b) {
    const double dr = r;
    const double dg = g;
    const double db = b;
    return RoundClampTruncate(((0.439 * db - (0.101 * dr + 0.338 * dg)) + 128.0) + 0.5, 240.0f);
}

int CrOf(int r, int g, int b) {
    const double dr = r;
    const double dg = g;
    const double db = b;
    return RoundClampTruncate((((0.439 * dr - 0.399 * dg) - 0.04 * db) + 128.0) + 0.5, 240.0f);
}

YCbCr RgbToYCbCr(int r, int g, int b) {
    return YCbCr{YOf(r, g, b), CbOf(r, g, b), CrOf(r, g, b)};
}

}  // namespace settings
