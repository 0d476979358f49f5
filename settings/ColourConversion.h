// The two colour conversions between 8-bit RGB and 8-bit studio-range YCbCr
// (ITU-R BT.709, three-decimal coefficients). The arithmetic is fixed to the
// last rounding step, because the device, the page's boxes and the values sent
// to the device must agree with what earlier versions of the tool produced.
#pragma once

namespace settings {

struct Rgb {
    int r;
    int g;
    int b;
};

struct YCbCr {
    int y;
    int cb;
    int cr;
};

inline bool operator==(const Rgb& a, const Rgb& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

inline bool operator==(const YCbCr& a, const YCbCr& b) {
    return a.y == b.y && a.cb == b.cb && a.cr == b.cr;
}

// Any Y, Cb, Cr (also outside 0 to 255) to R, G, B, each 0 to 255.
Rgb YCbCrToRgb(int y, int cb, int cr);

// R, G, B of 0 to 255 to Y in 16 to 235 and Cb, Cr in 16 to 240. Other inputs
// are computed the same way and clamped into the same ranges.
YCbCr RgbToYCbCr(int r, int g, int b);

// The three components of RgbToYCbCr one at a time, each its one definition:
// RgbToYCbCr is made of these, so code that needs only one component (the
// key's search along blue) gets exactly the same value. For fixed R and G, Y
// and Cb never fall and Cr never rises as B grows.
int YOf(int r, int g, int b);
int CbOf(int r, int g, int b);
int CrOf(int r, int g, int b);

}  // namespace settings
