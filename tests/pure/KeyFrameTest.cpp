// A video frame keyed and drawn: each pixel decoded from the bytes its
// layout gives it, keyed exactly as the key preview keys the same picture as
// RGB, and drawn as the preview paints that picture at its own size.
#include "settings/key/KeyFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "FrameBytes.h"
#include "tests/NamedCase.h"
#include "settings/key/FrameRgb.h"
#include "settings/key/KeyPicture.h"
#include "settings/key/KeyPictureView.h"
#include "settings/key/KeyPlaneImage.h"
#include "settings/ColourConversion.h"
#include "settings/key/KeyRule.h"

namespace settings {
namespace {

using frame_tests::FrameBytes;
using frame_tests::Samples;

struct FrameCase : named_cases::NamedCase {
    FrameFormat format;
    int width;
    int height;
    std::size_t padding;
    ColourMatrix matrix = ColourMatrix::Unknown;
    ColourRange range = ColourRange::Unknown;
    bool fromMjpeg = false;
    bool bottomUp = false;
};

// Odd sizes, padded rows, each colour space declared and by default, and
// both row orders of RGB32.
const FrameCase kFrames[] = {
    {"Nv12Hd", FrameFormat::Nv12, 32, 720, 4},
    {"Nv12Sd", FrameFormat::Nv12, 30, 480, 0},
    {"Nv12OddSizes", FrameFormat::Nv12, 37, 23, 5, ColourMatrix::Bt709, ColourRange::Studio},
    {"Nv12FullRange", FrameFormat::Nv12, 17, 9, 3, ColourMatrix::Bt601, ColourRange::Full},
    {"Nv12Mjpeg", FrameFormat::Nv12, 16, 8, 0, ColourMatrix::Unknown, ColourRange::Unknown, true},
    {"Nv12OnePixel", FrameFormat::Nv12, 1, 1, 0},
    {"Yuy2Hd", FrameFormat::Yuy2, 26, 720, 8},
    {"Yuy2OddWidth", FrameFormat::Yuy2, 33, 7, 2, ColourMatrix::Bt601, ColourRange::Studio},
    {"Yuy2Full709", FrameFormat::Yuy2, 12, 5, 0, ColourMatrix::Bt709, ColourRange::Full},
    {"Rgb32", FrameFormat::Rgb32, 19, 11, 4},
    {"Rgb32BottomUp", FrameFormat::Rgb32, 19, 11, 0, ColourMatrix::Unknown, ColourRange::Unknown, false,
     true},
};

const ChromaKeyBounds kRanges[] = {
    {{40, 16, 16}, {200, 110, 110}},
    {{16, 100, 100}, {235, 160, 160}},
    {{0, 0, 0}, {255, 255, 255}},
    {{60, 20, 20}, {220, 19, 120}},  // Bottom above Top in Cb alone
};

class KeyFrameLayouts : public ::testing::TestWithParam<FrameCase> {
protected:
    FrameBytes Sample(std::uint32_t seed) const {
        const FrameCase& c = GetParam();
        FrameBytes sample(c.format, c.width, c.height, c.padding, c.bottomUp);
        sample.frame.matrix = c.matrix;
        sample.frame.range = c.range;
        sample.frame.fromMjpeg = c.fromMjpeg;
        sample.Randomise(seed);
        return sample;
    }
};

// Each pixel from its own bytes, found by the layout's definition: the right
// chroma for its pair (and, in NV12, its row pair), Cb and Cr not swapped,
// the pitch and the row order followed, the fourth byte of RGB32 ignored.
TEST_P(KeyFrameLayouts, EachPixelIsItsOwnSamplesDecoded) {
    const FrameBytes sample = Sample(1);
    std::vector<std::uint32_t> bgra(3, 7);
    FrameToBgra(sample.frame, bgra);
    const VideoFrame& frame = sample.frame;
    ASSERT_EQ(bgra.size(), static_cast<std::size_t>(frame.width) * frame.height);
    const YCbCrTables& tables = TablesFor(ColourSpaceOf(frame));
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Samples s = sample.At(x, y);
            const Rgb expected =
                frame.format == FrameFormat::Rgb32 ? Rgb{s.c, s.b, s.a} : RgbOf(tables, s.a, s.b, s.c);
            ASSERT_EQ(bgra[static_cast<std::size_t>(y) * frame.width + x], 0xFF000000u | PixelOf(expected))
                << x << ", " << y;
        }
    }
}

// The frame keys what the key preview keys of its picture, pixel by pixel,
// and that is the rule (RgbToYCbCr and the Bottom-Top test) of each pixel's
// colour; drawn, it is what the preview paints of that picture shown at its
// own size, checkerboard and all.
TEST_P(KeyFrameLayouts, KeysAndDrawsAsTheKeyPreviewDoesItsPicture) {
    const FrameBytes sample = Sample(2);
    const VideoFrame& frame = sample.frame;
    std::vector<std::uint32_t> picture;
    FrameToBgra(frame, picture);
    const BgraPixels pixels{reinterpret_cast<const std::uint8_t*>(picture.data()), frame.width, frame.height,
                            static_cast<std::size_t>(frame.width) * 4};
    const ViewPlacement place{0, 0, frame.width, frame.height};
    for (const ChromaKeyBounds& range : kRanges) {
        const KeyedColours keyed(range);
        std::vector<std::uint8_t> mask(2, 9);
        const std::uint64_t count = MarkKeyedFramePixels(keyed, frame, mask);
        std::vector<std::uint8_t> stillMask;
        EXPECT_EQ(count, MarkKeyedPixels(keyed, pixels, stillMask));
        ASSERT_EQ(mask, stillMask);
        std::uint64_t byRule = 0;
        for (std::size_t i = 0; i < picture.size(); ++i) {
            const std::uint32_t p = picture[i];
            const bool isKeyed =
                IsKeyedColour(range, Rgb{static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                                         static_cast<int>(p & 0xFF)});
            ASSERT_EQ(mask[i], isKeyed ? 1 : 0) << i;
            byRule += isKeyed ? 1 : 0;
        }
        EXPECT_EQ(count, byRule);
        for (int square : {8, 3, 1, 0}) {
            std::vector<std::uint32_t> drawn;
            EXPECT_EQ(DrawKeyedFrame(keyed, frame, square, drawn), count);
            std::vector<std::uint32_t> view;
            PaintKeyedView(keyed, pixels, place, frame.width, frame.height, square, 0x123456, view);
            ASSERT_EQ(drawn.size(), view.size());
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                // The preview's view is a DIB, whose top byte is 0; the frame's pixels are opaque.
                ASSERT_EQ(drawn[i], 0xFF000000u | view[i]) << i << ", square " << square;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, KeyFrameLayouts, ::testing::ValuesIn(kFrames), named_cases::CaseName());

// A picture made a BT.709 studio-range frame by the key's own conversion,
// RgbToYCbCr, decodes back to itself within the 8-bit codes' rounding: the
// key's space is the frame's. Each 2 x 2 block is one colour, so that the
// shared chroma is each pixel's own.
TEST(KeyFrame, AFrameMadeByTheKeysConversionDecodesToItsPicture) {
    for (FrameFormat format : {FrameFormat::Nv12, FrameFormat::Yuy2}) {
        FrameBytes sample(format, 64, 720, 0);  // 720 lines: BT.709 by default
        std::mt19937 random(5);
        std::vector<Rgb> colours;
        for (int y = 0; y < 720; y += 2) {
            for (int x = 0; x < 64; x += 2) {
                const Rgb c{static_cast<int>(random() & 0xFF), static_cast<int>(random() & 0xFF),
                            static_cast<int>(random() & 0xFF)};
                colours.push_back(c);
                const YCbCr v = RgbToYCbCr(c.r, c.g, c.b);
                for (int i = 0; i < 4; ++i) {
                    sample.Set(x + i % 2, y + i / 2,
                               Samples{static_cast<std::uint8_t>(v.y), static_cast<std::uint8_t>(v.cb),
                                       static_cast<std::uint8_t>(v.cr)});
                }
            }
        }
        std::vector<std::uint32_t> bgra;
        FrameToBgra(sample.frame, bgra);
        int worst = 0;
        for (int y = 0; y < 720; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Rgb c = colours[static_cast<std::size_t>(y / 2) * 32 + x / 2];
                const std::uint32_t p = bgra[static_cast<std::size_t>(y) * 64 + x];
                worst = std::max({worst, std::abs(static_cast<int>(p >> 16 & 0xFF) - c.r),
                                  std::abs(static_cast<int>(p >> 8 & 0xFF) - c.g),
                                  std::abs(static_cast<int>(p & 0xFF) - c.b)});
            }
        }
        EXPECT_LE(worst, 2);
    }
}

// A frame of one backdrop colour, keyed by a range around it; then the same
// range with Bottom one above Top in each component in turn keys nothing,
// and the drawing is the frame itself.
TEST(KeyFrame, BottomAboveTopKeysNothing) {
    for (FrameFormat format : {FrameFormat::Nv12, FrameFormat::Yuy2, FrameFormat::Rgb32}) {
        FrameBytes sample(format, 21, 9, 3);
        const YCbCr green{144, 54, 34};
        const Samples backdrop = format == FrameFormat::Rgb32 ? Samples{0, 255, 0} : Samples{144, 54, 34};
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 21; ++x) {
                sample.Set(x, y, backdrop);
            }
        }
        ChromaKeyBounds around{{80, 16, 16}, {235, 120, 120}};
        std::vector<std::uint8_t> mask;
        ASSERT_EQ(MarkKeyedFramePixels(KeyedColours(around), sample.frame, mask), 21u * 9u);
        std::vector<std::uint32_t> plain;
        FrameToBgra(sample.frame, plain);
        for (int component = 0; component < 3; ++component) {
            ChromaKeyBounds range = around;
            int* bottom[] = {&range.bottom.y, &range.bottom.cb, &range.bottom.cr};
            int* top[] = {&range.top.y, &range.top.cb, &range.top.cr};
            const int value[] = {green.y, green.cb, green.cr};
            // Bottom just above the backdrop's value and Top just below it.
            *bottom[component] = value[component] + 1;
            *top[component] = value[component];
            const KeyedColours keyed(range);
            EXPECT_EQ(MarkKeyedFramePixels(keyed, sample.frame, mask), 0u) << component;
            EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), 21 * 9);
            std::vector<std::uint32_t> drawn;
            EXPECT_EQ(DrawKeyedFrame(keyed, sample.frame, 8, drawn), 0u) << component;
            EXPECT_EQ(drawn, plain) << component;
        }
    }
}

TEST(KeyFrame, AFrameThatCannotBeReadGivesNothing) {
    FrameBytes sample(FrameFormat::Nv12, 16, 8, 0);
    const KeyedColours keyed(ChromaKeyBounds{{0, 0, 0}, {255, 255, 255}});
    std::vector<std::uint8_t> mask;
    ASSERT_EQ(MarkKeyedFramePixels(keyed, sample.frame, mask), 128u);
    sample.frame.size = sample.bytes.size() - 1;  // cut short by one byte
    mask.assign(5, 1);
    EXPECT_EQ(MarkKeyedFramePixels(keyed, sample.frame, mask), 0u);
    EXPECT_TRUE(mask.empty());
    std::vector<std::uint32_t> bgra(5, 1);
    FrameToBgra(sample.frame, bgra);
    EXPECT_TRUE(bgra.empty());
    bgra.assign(5, 1);
    EXPECT_EQ(DrawKeyedFrame(keyed, sample.frame, 8, bgra), 0u);
    EXPECT_TRUE(bgra.empty());
}

}  // namespace
}  // namespace settings
