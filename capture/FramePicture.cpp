/*
 * Turns a camera frame in NV12, YUY2 or RGB32 into an opaque BGRA picture with its rows from the
 * top. PictureOfFrame checks the frame's sizes first, since the three From functions index its
 * bytes without checks of their own. It then picks one of four coefficient sets, made at compile
 * time, by MatrixOf and RangeOf, and hands over to the converter of the pixel format. The two
 * Y'CbCr converters differ only in where they find Y, Cb and Cr, and share Put for the arithmetic.
 */
#include "capture/FramePicture.h"

#include <algorithm>
#include <cstring>

namespace capture {
namespace {

// R'G'B' from Y'CbCr in 16.16 fixed point: R = Y + rCr Cr, G = Y - gCb Cb -
// gCr Cr, B = Y + bCb Cb, with Y scaled from its range and Cb, Cr centred.
struct Coefficients {
    int y;
    int rCr;
    int gCb;
    int gCr;
    int bCb;
    int yOffset;
};

// Rounds to nearest by adding a half before the cast cuts the fraction, which needs a value that
// is not negative, as the coefficients here are. 255 / 219 becomes 76309.
constexpr int Fixed(double value) {
    return static_cast<int>(value * 65536.0 + 0.5);
}

// From the matrix's luma weights of red and blue; studio range spreads Y's
// 219 steps and the chroma's 224 over 255.
constexpr Coefficients Make(double kr, double kb, bool studio) {
    // The three luma weights sum to 1, so green's follows from the other two: 0.7152 for BT.709.
    const double kg = 1.0 - kr - kb;
    const double yScale = studio ? 255.0 / 219.0 : 1.0;
    const double cScale = studio ? 255.0 / 224.0 : 1.0;
    return Coefficients{Fixed(yScale),
                        Fixed(2.0 * (1.0 - kr) * cScale),
                        Fixed(2.0 * kb * (1.0 - kb) / kg * cScale),
                        Fixed(2.0 * kr * (1.0 - kr) / kg * cScale),
                        Fixed(2.0 * (1.0 - kb) * cScale),
                        studio ? 16 : 0};
}

constexpr Coefficients kBt709Studio = Make(0.2126, 0.0722, true);
constexpr Coefficients kBt709Full = Make(0.2126, 0.0722, false);
constexpr Coefficients kBt601Studio = Make(0.299, 0.114, true);
constexpr Coefficients kBt601Full = Make(0.299, 0.114, false);

// Adding 32768, half of 65536, makes the shift round to nearest. The clamp is needed because
// Y'CbCr can name colours outside R'G'B': a studio Y of 255 with neutral chroma gives 239 * 76309,
// about 278, and is cut to 255.
std::uint8_t Clamp(int fixed) {
    return static_cast<std::uint8_t>(std::clamp((fixed + 32768) >> 16, 0, 255));
}

// One pixel's B, G, R and an opaque alpha.
void Put(const Coefficients& c, int y, int cb, int cr, std::uint8_t* bgra) {
    // A Y below the offset makes this negative, which Clamp brings to 0. The sums below stay under
    // 36 million in size, well within an int.
    const int luma = (y - c.yOffset) * c.y;
    cb -= 128;
    cr -= 128;
    bgra[0] = Clamp(luma + c.bCb * cb);
    bgra[1] = Clamp(luma - c.gCb * cb - c.gCr * cr);
    bgra[2] = Clamp(luma + c.rCr * cr);
    bgra[3] = 255;
}

// The Y plane is followed, at stride * height, by rows of interleaved Cb, Cr with the same stride.
// Each pair serves two by two pixels: row 5, x 7 reads chroma row 2 at bytes 6 and 7.
void FromNv12(const VideoFrame& frame, const Coefficients& c, fw::Picture& picture) {
    const VideoFormat& format = frame.format;
    const std::uint8_t* luma = frame.bytes.data();
    const std::uint8_t* chroma = luma + format.stride * static_cast<std::size_t>(format.height);
    for (int row = 0; row < format.height; ++row) {
        const std::uint8_t* y = luma + format.stride * static_cast<std::size_t>(row);
        const std::uint8_t* uv = chroma + format.stride * static_cast<std::size_t>(row / 2);
        std::uint8_t* out = picture.bgra.data() + picture.Stride() * static_cast<std::size_t>(row);
        for (int x = 0; x < format.width; ++x) {
            const std::size_t pair = static_cast<std::size_t>(x / 2) * 2;
            Put(c, y[x], uv[pair], uv[pair + 1], out + static_cast<std::size_t>(x) * 4);
        }
    }
}

void FromYuy2(const VideoFrame& frame, const Coefficients& c, fw::Picture& picture) {
    const VideoFormat& format = frame.format;
    for (int row = 0; row < format.height; ++row) {
        const std::uint8_t* in = frame.bytes.data() + format.stride * static_cast<std::size_t>(row);
        std::uint8_t* out = picture.bgra.data() + picture.Stride() * static_cast<std::size_t>(row);
        // Four bytes, Y Cb Y Cr, make two pixels. Each step also writes pixel x + 1, so an odd
        // width would run past the row; PictureOfFrame refuses one.
        for (int x = 0; x < format.width; x += 2) {
            const std::uint8_t* quad = in + static_cast<std::size_t>(x) * 2;
            Put(c, quad[0], quad[1], quad[3], out + static_cast<std::size_t>(x) * 4);
            Put(c, quad[2], quad[1], quad[3], out + static_cast<std::size_t>(x + 1) * 4);
        }
    }
}

void FromRgb32(const VideoFrame& frame, fw::Picture& picture) {
    const VideoFormat& format = frame.format;
    for (int row = 0; row < format.height; ++row) {
        // A bottom-up frame is read from its end: with 480 rows, picture row 0 comes from stored
        // row 479.
        const int stored = format.bottomUp ? format.height - 1 - row : row;
        const std::uint8_t* in = frame.bytes.data() + format.stride * static_cast<std::size_t>(stored);
        std::uint8_t* out = picture.bgra.data() + picture.Stride() * static_cast<std::size_t>(row);
        // Copies the picture's row length, not the frame's stride, so padding at a row's end stays
        // behind.
        std::memcpy(out, in, picture.Stride());
        for (int x = 0; x < format.width; ++x) {
            out[static_cast<std::size_t>(x) * 4 + 3] = 255;
        }
    }
}

}  // namespace

ColourMatrix MatrixOf(const VideoFormat& format) {
    if (format.matrix != ColourMatrix::Unknown) {
        return format.matrix;
    }
    // Height alone decides here: 480 lines give BT.601, 720 already gives BT.709.
    return format.height < 720 ? ColourMatrix::Bt601 : ColourMatrix::Bt709;
}

ColourRange RangeOf(const VideoFormat& format) {
    if (format.range != ColourRange::Unknown) {
        return format.range;
    }
    return format.decodedFromMjpeg ? ColourRange::Full : ColourRange::Studio;
}

fw::Picture PictureOfFrame(const VideoFrame& frame) {
    const VideoFormat& format = frame.format;
    fw::Picture picture;
    const std::size_t width = static_cast<std::size_t>(format.width);
    const std::size_t rowBytes = format.pixels == PixelFormat::Yuy2    ? width * 2
                                 : format.pixels == PixelFormat::Rgb32 ? width * 4
                                                                       : width;
    // Y'CbCr comes in pairs of pixels (NV12: pairs of rows too) that share their chroma.
    const bool oddSize =
        format.pixels != PixelFormat::Rgb32 &&
        (format.width % 2 != 0 || (format.pixels == PixelFormat::Nv12 && format.height % 2 != 0));
    // The order matters: both sides are known to be positive before FrameBytes is asked. A
    // negative width makes rowBytes meaningless through the unsigned cast above, but the sign test
    // ends the check first.
    if (format.width <= 0 || format.height <= 0 || oddSize || format.stride < rowBytes ||
        frame.bytes.size() < format.FrameBytes()) {
        return picture;
    }
    picture.width = static_cast<std::uint32_t>(format.width);
    picture.height = static_cast<std::uint32_t>(format.height);
    picture.bgra.resize(picture.Stride() * picture.height);
    const bool studio = RangeOf(format) == ColourRange::Studio;
    const Coefficients& c = MatrixOf(format) == ColourMatrix::Bt709 ? (studio ? kBt709Studio : kBt709Full)
                                                                    : (studio ? kBt601Studio : kBt601Full);
    switch (format.pixels) {
        case PixelFormat::Nv12:
            FromNv12(frame, c, picture);
            break;
        case PixelFormat::Yuy2:
            FromYuy2(frame, c, picture);
            break;
        case PixelFormat::Rgb32:
            FromRgb32(frame, picture);
            break;
    }
    return picture;
}

}  // namespace capture
