// What the sink reads from a media type before it takes a connection, and
// the frame as qrt48ctl hands it to the frame rule: each format, matrix,
// range and row order reaching the picture the key takes.
#include <windows.h>
#include <strmif.h>
#include <amvideo.h>
#include <dvdmedia.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <vector>

#include "capture/MediaFormat.h"
#include "cli/CameraFrame.h"
#include "settings/ColourConversion.h"
#include "tests/NamedCase.h"

namespace {

using capture::ColourMatrix;
using capture::ColourRange;
using capture::PixelFormat;

// A video type of `subtype` whose format block is `header` (VIDEOINFOHEADER
// or VIDEOINFOHEADER2), `size` bytes of it.
struct TypeBlock {
    // Its pbFormat points into the block beside it. Moving a TypeBlock keeps that pointer good,
    // because a moved vector hands over its buffer; a copy would still point at the original's
    // bytes and dangle once the original is gone. The vector owns the memory, so the type must not
    // be passed to a function that frees its format block.
    AM_MEDIA_TYPE type{};
    std::vector<BYTE> block;
};

template <class Header>
TypeBlock TypeOf(const GUID& subtype, const Header& header, std::size_t size = sizeof(Header)) {
    TypeBlock made;
    made.block.assign(reinterpret_cast<const BYTE*>(&header),
                      reinterpret_cast<const BYTE*>(&header) + sizeof header);
    // The whole header is copied first and then cut, so a smaller size drops its tail. cbFormat
    // and the buffer shrink together: a size of sizeof(VIDEOINFOHEADER) - 1 gives a block that
    // really ends one byte early.
    made.block.resize(size);
    made.type.majortype = MEDIATYPE_Video;
    made.type.subtype = subtype;
    // The format type follows from the header's C++ type, so the two cannot disagree in a case.
    made.type.formattype = std::is_same_v<Header, VIDEOINFOHEADER2> ? FORMAT_VideoInfo2 : FORMAT_VideoInfo;
    made.type.cbFormat = static_cast<ULONG>(size);
    made.type.pbFormat = made.block.data();
    return made;
}

VIDEOINFOHEADER Header(LONG width, LONG height, WORD bits) {
    VIDEOINFOHEADER header{};
    // In units of 100 ns: 10,000,000 / 333,333 is about 30 frames a second. Format takes the same
    // number as its default interval.
    header.AvgTimePerFrame = 333333;
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biBitCount = bits;
    return header;
}

// VIDEOINFOHEADER2 whose colour fields say full range and BT.601.
VIDEOINFOHEADER2 ColourHeader(LONG width, LONG height, WORD bits) {
    VIDEOINFOHEADER2 header{};
    header.AvgTimePerFrame = 166666;
    // With AMCONTROL_COLORINFO_PRESENT set, the upper bits are read in the layout of
    // DXVA_ExtendedFormat: the nominal range starts at bit 12, where 1 means 0 to 255, and the
    // transfer matrix at bit 15, where 2 means BT.601.
    header.dwControlFlags = AMCONTROL_COLORINFO_PRESENT | (1u << 12) | (2u << 15);
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biBitCount = bits;
    return header;
}

struct FormatCase : named_cases::NamedCase {
    // A function instead of a finished block, so the type is built inside the test and no copied
    // parameter carries a pbFormat into another object's memory. Only lambdas without captures
    // convert to this pointer.
    TypeBlock (*make)();
    std::optional<capture::VideoFormat> expected;
};

// The stride is in bytes, not pixels: a row of 1280 bytes is 1280 pixels of NV12 luma, 640 of YUY2
// or 320 of RGB32.
capture::VideoFormat Format(PixelFormat pixels, int width, int height, std::size_t stride,
                            bool bottomUp = false, ColourMatrix matrix = ColourMatrix::Unknown,
                            ColourRange range = ColourRange::Unknown, std::int64_t interval = 333333) {
    capture::VideoFormat format;
    format.pixels = pixels;
    format.width = width;
    format.height = height;
    format.stride = stride;
    format.bottomUp = bottomUp;
    format.matrix = matrix;
    format.range = range;
    format.frameInterval = interval;
    return format;
}

class MediaFormat : public ::testing::TestWithParam<FormatCase> {};

// For RGB a positive height means rows stored from the bottom and a negative one rows from the
// top, so -240 is expected as 240 with bottomUp false; for YUV the sign changes nothing. LONG_MIN
// is refused since its positive counterpart does not fit in a LONG. The odd sizes are refused
// because YUY2 shares its chroma between two pixels of a row, and NV12 between two rows as well.
TEST_P(MediaFormat, IsReadOnlyWhenEverySizeHoldsTogether) {
    const TypeBlock made = GetParam().make();
    EXPECT_EQ(capture::VideoFormatOf(made.type), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Types, MediaFormat, ::testing::Values(
    FormatCase{"nv12", [] { return TypeOf(MEDIASUBTYPE_NV12, Header(1280, 720, 12)); },
               Format(PixelFormat::Nv12, 1280, 720, 1280)},
    FormatCase{"yuy2_with_its_colour_declared", [] { return TypeOf(MEDIASUBTYPE_YUY2, ColourHeader(640, 480, 16)); },
               Format(PixelFormat::Yuy2, 640, 480, 1280, false, ColourMatrix::Bt601, ColourRange::Full, 166666)},
    FormatCase{"rgb32_from_the_bottom", [] { return TypeOf(MEDIASUBTYPE_RGB32, Header(320, 240, 32)); },
               Format(PixelFormat::Rgb32, 320, 240, 1280, true)},
    FormatCase{"rgb32_from_the_top", [] { return TypeOf(MEDIASUBTYPE_RGB32, Header(320, -240, 32)); },
               Format(PixelFormat::Rgb32, 320, 240, 1280, false)},
    FormatCase{"yuv_whatever_the_heights_sign", [] { return TypeOf(MEDIASUBTYPE_NV12, Header(64, -32, 12)); },
               Format(PixelFormat::Nv12, 64, 32, 64)},
    FormatCase{"block_cut_short", [] { return TypeOf(MEDIASUBTYPE_NV12, Header(64, 32, 12), sizeof(VIDEOINFOHEADER) - 1); },
               std::nullopt},
    FormatCase{"another_formats_bit_count", [] { return TypeOf(MEDIASUBTYPE_NV12, Header(64, 32, 16)); }, std::nullopt},
    FormatCase{"yuy2_of_odd_width", [] { return TypeOf(MEDIASUBTYPE_YUY2, Header(65, 32, 16)); }, std::nullopt},
    FormatCase{"nv12_of_odd_height", [] { return TypeOf(MEDIASUBTYPE_NV12, Header(64, 33, 12)); }, std::nullopt},
    FormatCase{"no_width", [] { return TypeOf(MEDIASUBTYPE_RGB32, Header(0, 32, 32)); }, std::nullopt},
    FormatCase{"a_width_below_zero", [] { return TypeOf(MEDIASUBTYPE_RGB32, Header(-64, 32, 32)); }, std::nullopt},
    FormatCase{"the_lowest_height", [] { return TypeOf(MEDIASUBTYPE_RGB32, Header(64, LONG_MIN, 32)); }, std::nullopt},
    FormatCase{"beyond_the_largest_side", [] { return TypeOf(MEDIASUBTYPE_RGB32, Header(16386, 2, 32)); }, std::nullopt},
    FormatCase{"compressed", [] { return TypeOf(MEDIASUBTYPE_MJPG, Header(64, 32, 24)); }, std::nullopt},
    FormatCase{"no_block", [] {
        TypeBlock made = TypeOf(MEDIASUBTYPE_NV12, Header(64, 32, 12));
        // Only the pointer goes; cbFormat still gives the full size, so a check of the size alone
        // would let this type through.
        made.type.pbFormat = nullptr;
        return made;
    }, std::nullopt},
    FormatCase{"not_video", [] {
        TypeBlock made = TypeOf(MEDIASUBTYPE_NV12, Header(64, 32, 12));
        // The subtype and the block still describe valid NV12, which leaves the major type as the
        // only ground for refusal.
        made.type.majortype = MEDIATYPE_Audio;
        return made;
    }, std::nullopt}
), named_cases::CaseName());
// clang-format on

// ---- The frame as a picture --------------------------------------------------

// A frame of one Y'CbCr colour in every pixel.
capture::VideoFrame Uniform(capture::VideoFormat format, int y, int cb, int cr) {
    capture::VideoFrame frame;
    frame.format = format;
    frame.bytes.resize(format.FrameBytes());
    // NV12 holds all luma first, then rows of alternating Cb and Cr. At 1280 x 720 the luma takes
    // 921,600 bytes, so byte 921,600 is Cb and byte 921,601 is Cr.
    const std::size_t lumaBytes = format.stride * static_cast<std::size_t>(format.height);
    for (std::size_t i = 0; i < frame.bytes.size(); ++i) {
        if (format.pixels == PixelFormat::Nv12) {
            frame.bytes[i] = static_cast<std::uint8_t>(i < lumaBytes              ? y
                                                       : (i - lumaBytes) % 2 == 0 ? cb
                                                                                  : cr);
        } else {
            // YUY2 packs two pixels into four bytes: Y, Cb, Y, Cr. RGB32 frames come this way too,
            // in the short-frame test, where all three values are 128 and the order makes no
            // difference.
            const int kinds[] = {y, cb, y, cr};
            frame.bytes[i] = static_cast<std::uint8_t>(kinds[i % 4]);
        }
    }
    return frame;
}

// Also expects the pixel to be opaque, so each colour check covers alpha as well. The position is
// not checked against the picture; callers assert its size first.
settings::Rgb PixelAt(const fw::Picture& picture, int x, int y) {
    const std::uint8_t* pixel = picture.bgra.data() + picture.Stride() * y + static_cast<std::size_t>(x) * 4;
    EXPECT_EQ(pixel[3], 255) << "opaque";
    return settings::Rgb{pixel[2], pixel[1], pixel[0]};
}

// A tolerance of 0 demands equality. Larger ones leave room for rounding on the way to Y'CbCr and
// back.
void ExpectNear(settings::Rgb got, settings::Rgb expected, int tolerance) {
    EXPECT_LE(std::abs(got.r - expected.r), tolerance) << got.r << " for " << expected.r;
    EXPECT_LE(std::abs(got.g - expected.g), tolerance) << got.g << " for " << expected.g;
    EXPECT_LE(std::abs(got.b - expected.b), tolerance) << got.b << " for " << expected.b;
}

struct ColourCase : named_cases::NamedCase {
    capture::VideoFormat format;
    int y;
    int cb;
    int cr;
    settings::Rgb expected;
    int tolerance;
};

class FramePicture : public ::testing::TestWithParam<ColourCase> {};

// Studio range maps luma 16 to 235 onto 0 to 255, so 235 gives (235 - 16) * 255 / 219 = 255, and 4
// falls below zero and is clamped to black. In full range 128 stays 128, where studio range would
// give about 130; the grey case has tolerance 0 and tells the two apart.
TEST_P(FramePicture, ConvertsByTheFramesMatrixAndRange) {
    const ColourCase& c = GetParam();
    const fw::Picture picture = cli::PictureOfFrame(Uniform(c.format, c.y, c.cb, c.cr));
    ASSERT_EQ(picture.width, static_cast<std::uint32_t>(c.format.width));
    ASSERT_EQ(picture.height, static_cast<std::uint32_t>(c.format.height));
    ExpectNear(PixelAt(picture, 0, 0), c.expected, c.tolerance);
    // The last pixel lies at the far end of the last row, so a wrong row step or chroma position
    // can show here though the first pixel is right.
    ExpectNear(PixelAt(picture, c.format.width - 1, c.format.height - 1), c.expected, c.tolerance);
}

// Declares neither matrix nor range, which leaves both to the conversion's defaults: BT.709 and
// studio range at this height. YUY2 needs two bytes a pixel, hence 2560 for 1280.
capture::VideoFormat Hd(PixelFormat pixels) {
    return Format(pixels, 1280, 720, pixels == PixelFormat::Nv12 ? 1280 : 2560);
}

// At 480 lines an undeclared matrix is expected to be taken as BT.601, unlike in Hd.
capture::VideoFormat Sd(PixelFormat pixels) {
    return Format(pixels, 640, 480, pixels == PixelFormat::Nv12 ? 640 : 1280);
}

// Works on its own copy of the format. Passing Unknown leaves that one property to the default, so
// a case can declare the range without the matrix or the other way round.
capture::VideoFormat Declared(capture::VideoFormat format, ColourMatrix matrix, ColourRange range) {
    format.matrix = matrix;
    format.range = range;
    return format;
}

// Matrix and range stay undeclared, so the flag is all that marks these frames as full range.
capture::VideoFormat FromMjpeg(capture::VideoFormat format) {
    format.decodedFromMjpeg = true;
    return format;
}

// The key's own conversion of green, which the emulated camera draws with.
const settings::YCbCr kGreen709 = settings::RgbToYCbCr(0, 255, 0);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Colours, FramePicture, ::testing::Values(
    ColourCase{"studio_white", Hd(PixelFormat::Nv12), 235, 128, 128, {255, 255, 255}, 0},
    ColourCase{"studio_black", Hd(PixelFormat::Yuy2), 16, 128, 128, {0, 0, 0}, 0},
    ColourCase{"below_black_is_black", Hd(PixelFormat::Nv12), 4, 128, 128, {0, 0, 0}, 0},
    ColourCase{"hd_green_back_as_the_key_made_it", Hd(PixelFormat::Nv12), kGreen709.y, kGreen709.cb, kGreen709.cr,
               {0, 255, 0}, 2},
    ColourCase{"hd_green_in_yuy2", Hd(PixelFormat::Yuy2), kGreen709.y, kGreen709.cb, kGreen709.cr, {0, 255, 0}, 2},
    // BT.601's red: 81, 90, 240; through BT.709 it would be orange.
    ColourCase{"sd_is_bt601", Sd(PixelFormat::Nv12), 81, 90, 240, {255, 0, 0}, 2},
    ColourCase{"declared_bt709_below_720_lines", Declared(Sd(PixelFormat::Nv12), ColourMatrix::Bt709,
               ColourRange::Unknown), kGreen709.y, kGreen709.cb, kGreen709.cr, {0, 255, 0}, 2},
    ColourCase{"declared_full_range", Declared(Hd(PixelFormat::Yuy2), ColourMatrix::Unknown, ColourRange::Full),
               255, 128, 128, {255, 255, 255}, 0},
    ColourCase{"full_range_grey", Declared(Hd(PixelFormat::Nv12), ColourMatrix::Bt709, ColourRange::Full), 128, 128,
               128, {128, 128, 128}, 0},
    ColourCase{"decoded_mjpeg_is_full_range", FromMjpeg(Hd(PixelFormat::Yuy2)), 0, 128, 128, {0, 0, 0}, 0},
    ColourCase{"decoded_mjpeg_white", FromMjpeg(Hd(PixelFormat::Nv12)), 255, 128, 128, {255, 255, 255}, 0}
), named_cases::CaseName());
// clang-format on

TEST(FramePicture, Rgb32RowsFromTheBottomComeOutFromTheTop) {
    capture::VideoFrame frame;
    // Two pixels of four bytes make the stride of 8.
    frame.format = Format(PixelFormat::Rgb32, 2, 2, 8, true);
    // Stored bottom row first: blue, green; then the top row: red, white; alpha 0.
    frame.bytes = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0};
    // The first eight stored bytes are the bottom row, so blue and green must come out at y = 1
    // and red and white at y = 0. The stored alpha is 0, yet PixelAt expects 255: the conversion
    // has to set it.
    const fw::Picture picture = cli::PictureOfFrame(frame);
    ASSERT_EQ(picture.width, 2u);
    EXPECT_EQ(PixelAt(picture, 0, 0), (settings::Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(picture, 1, 0), (settings::Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(picture, 0, 1), (settings::Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(picture, 1, 1), (settings::Rgb{0, 255, 0}));
}

// Nothing is read beyond the frame's bytes, whatever its format says.
TEST(FramePicture, AFrameShorterThanItsFormatGivesNoPicture) {
    for (const PixelFormat pixels : {PixelFormat::Nv12, PixelFormat::Yuy2, PixelFormat::Rgb32}) {
        capture::VideoFrame frame = Uniform(Sd(pixels), 128, 128, 128);
        frame.bytes.pop_back();
        // A width of 0 is how the conversion reports that it made no picture.
        EXPECT_EQ(cli::PictureOfFrame(frame).width, 0u);
        frame.format.stride = 2;  // less than a row
        // Resized to what the new stride asks for, so the byte count agrees with the format again
        // and the stride is what is wrong: 640 pixels need at least 640 bytes a row in NV12, 1280
        // in YUY2 and 2560 in RGB32.
        frame.bytes.resize(frame.format.FrameBytes());
        EXPECT_EQ(cli::PictureOfFrame(frame).width, 0u);
    }
}

}  // namespace
