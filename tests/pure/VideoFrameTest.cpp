// A frame's colour space, declared or by the defaults, and which frames can
// be read: every byte that the layout reads within the sample, and nothing
// else refused.
#include "settings/key/VideoFrame.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "FrameBytes.h"
#include "tests/NamedCase.h"

namespace settings {
namespace {

using frame_tests::FrameBytes;

struct SpaceCase : named_cases::NamedCase {
    int height;
    ColourMatrix matrix;
    ColourRange range;
    bool fromMjpeg;
    FrameColourSpace expected;
};

constexpr ColourMatrix kUndeclared = ColourMatrix::Unknown;
constexpr ColourMatrix k601 = ColourMatrix::Bt601;
constexpr ColourMatrix k709 = ColourMatrix::Bt709;
constexpr ColourRange kNoRange = ColourRange::Unknown;
constexpr ColourRange kStudio = ColourRange::Studio;
constexpr ColourRange kFull = ColourRange::Full;

const SpaceCase kSpaces[] = {
    {"Sd480", 480, kUndeclared, kNoRange, false, {k601, kStudio}},
    {"JustBelowHd719", 719, kUndeclared, kNoRange, false, {k601, kStudio}},
    {"Hd720", 720, kUndeclared, kNoRange, false, {k709, kStudio}},
    {"Hd1080", 1080, kUndeclared, kNoRange, false, {k709, kStudio}},
    {"MjpegIsFullRange", 1080, kUndeclared, kNoRange, true, {k709, kFull}},
    {"SdMjpeg", 480, kUndeclared, kNoRange, true, {k601, kFull}},
    {"DeclaredMatrixWins", 1080, k601, kNoRange, false, {k601, kStudio}},
    {"DeclaredRangeWins", 1080, kUndeclared, kFull, false, {k709, kFull}},
    {"DeclaredStudioMjpeg", 720, k709, kStudio, true, {k709, kStudio}},
    {"Declared709OnSd", 480, k709, kFull, false, {k709, kFull}},
};

class ColourSpace : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(ColourSpace, IsTheDeclaredOneOrTheDefault) {
    const SpaceCase& c = GetParam();
    VideoFrame frame;
    frame.width = 640;
    frame.height = c.height;
    frame.matrix = c.matrix;
    frame.range = c.range;
    frame.fromMjpeg = c.fromMjpeg;
    const FrameColourSpace space = ColourSpaceOf(frame);
    EXPECT_EQ(space.matrix, c.expected.matrix);
    EXPECT_EQ(space.range, c.expected.range);
}

INSTANTIATE_TEST_SUITE_P(Frames, ColourSpace, ::testing::ValuesIn(kSpaces), named_cases::CaseName());

struct LayoutCase : named_cases::NamedCase {
    FrameFormat format;
    int width;
    int height;
};

const LayoutCase kLayouts[] = {
    {"Nv12", FrameFormat::Nv12, 8, 6},          {"Nv12OddWidth", FrameFormat::Nv12, 7, 6},
    {"Nv12OddHeight", FrameFormat::Nv12, 8, 5}, {"Nv12OnePixel", FrameFormat::Nv12, 1, 1},
    {"Yuy2", FrameFormat::Yuy2, 8, 3},          {"Yuy2OddWidth", FrameFormat::Yuy2, 5, 3},
    {"Rgb32", FrameFormat::Rgb32, 5, 4},        {"Rgb32OneRow", FrameFormat::Rgb32, 9, 1},
};

class FrameLayouts : public ::testing::TestWithParam<LayoutCase> {};

// The fixture's size is the layout's last byte, worked out from its own
// definition: that many bytes are enough, one fewer is not.
TEST_P(FrameLayouts, NeedsEachByteItReadsAndNoMore) {
    const LayoutCase& c = GetParam();
    for (std::size_t padding : {0u, 3u, 64u}) {
        FrameBytes sample(c.format, c.width, c.height, padding);
        EXPECT_TRUE(IsReadable(sample.frame)) << padding;
        sample.frame.size = sample.bytes.size() - 1;
        EXPECT_FALSE(IsReadable(sample.frame)) << padding;
        sample.frame.size = sample.bytes.size() + 100;  // a sample larger than its frame is fine
        EXPECT_TRUE(IsReadable(sample.frame)) << padding;
    }
}

TEST_P(FrameLayouts, RefusesRowsThatDoNotFitTheirPitch) {
    const LayoutCase& c = GetParam();
    FrameBytes sample(c.format, c.width, c.height, 0);
    sample.frame.size = std::numeric_limits<std::size_t>::max();
    EXPECT_TRUE(IsReadable(sample.frame));
    --sample.frame.pitch;
    EXPECT_FALSE(IsReadable(sample.frame));
    sample.frame.pitch = 0;
    EXPECT_FALSE(IsReadable(sample.frame));
}

TEST_P(FrameLayouts, RefusesSizesThatAreNoFrame) {
    const LayoutCase& c = GetParam();
    FrameBytes sample(c.format, c.width, c.height, 0);
    VideoFrame frame = sample.frame;
    frame.data = nullptr;
    EXPECT_FALSE(IsReadable(frame));
    for (int bad : {0, -1, std::numeric_limits<int>::min()}) {
        frame = sample.frame;
        frame.width = bad;
        EXPECT_FALSE(IsReadable(frame)) << bad;
        frame = sample.frame;
        frame.height = bad;
        EXPECT_FALSE(IsReadable(frame)) << bad;
    }
    frame = sample.frame;
    frame.format = static_cast<FrameFormat>(3);  // none of the three
    EXPECT_FALSE(IsReadable(frame));
    frame = sample.frame;
    frame.bottomUp = true;
    EXPECT_EQ(IsReadable(frame), c.format == FrameFormat::Rgb32);  // Y'CbCr rows always run from the top
}

INSTANTIATE_TEST_SUITE_P(Formats, FrameLayouts, ::testing::ValuesIn(kLayouts), named_cases::CaseName());

// A pitch and a height whose product does not fit: refused, not wrapped
// around into a small size that the sample holds.
TEST(FrameLayout, RefusesSizesThatOverflow) {
    std::vector<std::uint8_t> bytes(64);
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    for (FrameFormat format : {FrameFormat::Nv12, FrameFormat::Yuy2, FrameFormat::Rgb32}) {
        VideoFrame frame;
        frame.data = bytes.data();
        frame.size = huge;
        frame.format = format;
        frame.width = 2;
        frame.height = 3;
        frame.pitch = huge / 2 + 1;  // two of them wrap around to 0
        EXPECT_FALSE(IsReadable(frame));
        frame.height = std::numeric_limits<int>::max();
        frame.pitch = huge / 1000;
        EXPECT_FALSE(IsReadable(frame));
    }
}

}  // namespace
}  // namespace settings
