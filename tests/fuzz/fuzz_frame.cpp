// A video frame of any size, pitch and format, its sample cut anywhere: the
// frame is readable exactly when every byte its layout reads lies within the
// sample (a model of the layout in 128-bit arithmetic), nothing beyond the
// sample is read (AddressSanitizer), and a readable frame's picture, mask
// and drawing are, pixel by pixel, its samples found by the layout's
// definition, decoded, keyed by the rule and painted as the checkerboard.
//
// Input: the format, width, height, pitch, matrix, range, flags (bit 0
// decoded from MJPEG, bit 1 bottom-up, bits 4 to 7 all set: the range given
// rather than a kept one), the checkerboard's square and six range bounds
// (each a 32-bit integer), then the sample's bytes, as many as are left.
#include <cstdint>
#include <optional>
#include <vector>

#include "FuzzInput.h"
#include "settings/key/FrameRgb.h"
#include "settings/key/KeyFrame.h"
#include "settings/key/KeyPlaneImage.h"
#include "settings/key/KeyRule.h"

namespace {

using settings::FrameFormat;

// Mostly a small size, as a frame that the sample can hold; now and then any int.
int Size(std::int32_t raw) {
    return (raw & 0x4000) != 0 ? raw : (raw & 0x3F);
}

// The layout's bytes, from its definition, without overflow.
bool ModelReadable(const settings::VideoFrame& f) {
    if (f.data == nullptr || f.width <= 0 || f.height <= 0) {
        return false;
    }
    if (f.bottomUp && f.format != FrameFormat::Rgb32) {
        return false;
    }
    using Wide = unsigned __int128;
    const Wide w = static_cast<Wide>(f.width);
    const Wide h = static_cast<Wide>(f.height);
    Wide row = 4 * w;
    Wide lastStart = f.pitch * (h - 1);
    if (f.format == FrameFormat::Nv12) {
        row = 2 * ((w + 1) / 2);  // a chroma row; a Y row is no longer
        lastStart = f.pitch * h + f.pitch * ((h + 1) / 2 - 1);
    } else if (f.format == FrameFormat::Yuy2) {
        row = 4 * ((w + 1) / 2);
    }
    return f.pitch >= row && lastStart + row <= f.size;
}

// Pixel (x, y) from the layout's definition, as 0xFFRRGGBB.
std::uint32_t ModelPixel(const settings::VideoFrame& f, int x, int y) {
    const std::size_t px = static_cast<std::size_t>(x);
    const std::size_t py = static_cast<std::size_t>(y);
    const std::uint8_t* d = f.data;
    if (f.format == FrameFormat::Rgb32) {
        const std::size_t stored = f.bottomUp ? static_cast<std::size_t>(f.height) - 1 - py : py;
        const std::uint8_t* p = d + stored * f.pitch + 4 * px;
        return 0xFF000000u | settings::PixelOf(settings::Rgb{p[2], p[1], p[0]});
    }
    std::uint8_t luma;
    std::uint8_t cb;
    std::uint8_t cr;
    if (f.format == FrameFormat::Nv12) {
        luma = d[py * f.pitch + px];
        const std::uint8_t* chroma =
            d + f.pitch * static_cast<std::size_t>(f.height) + py / 2 * f.pitch + px / 2 * 2;
        cb = chroma[0];
        cr = chroma[1];
    } else {
        const std::uint8_t* group = d + py * f.pitch + px / 2 * 4;
        luma = group[px % 2 * 2];
        cb = group[1];
        cr = group[3];
    }
    const settings::YCbCrTables& tables = settings::TablesFor(settings::ColourSpaceOf(f));
    return 0xFF000000u | settings::PixelOf(settings::RgbOf(tables, luma, cb, cr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 14 * 4;
    fuzz::Reader in(data, size);
    settings::VideoFrame frame;
    frame.format = static_cast<FrameFormat>(static_cast<std::uint32_t>(in.Int32()) % 3);
    frame.width = Size(in.Int32());
    frame.height = Size(in.Int32());
    const std::int32_t pitch = in.Int32();
    // Mostly the row's bytes and a little padding; now and then any pitch.
    const std::size_t rowBytes =
        frame.format == FrameFormat::Rgb32  ? 4 * static_cast<std::size_t>(frame.width & 0x3F)
        : frame.format == FrameFormat::Yuy2 ? 4 * ((static_cast<std::size_t>(frame.width & 0x3F) + 1) / 2)
                                            : 2 * ((static_cast<std::size_t>(frame.width & 0x3F) + 1) / 2);
    frame.pitch = (pitch & 0x10000) != 0 ? static_cast<std::size_t>(static_cast<std::uint32_t>(pitch))
                                         : rowBytes + static_cast<std::size_t>(pitch & 0x7);
    frame.matrix = static_cast<settings::ColourMatrix>(static_cast<std::uint32_t>(in.Int32()) % 3);
    frame.range = static_cast<settings::ColourRange>(static_cast<std::uint32_t>(in.Int32()) % 3);
    const std::int32_t flags = in.Int32();
    frame.fromMjpeg = (flags & 1) != 0;
    frame.bottomUp = (flags & 2) != 0;
    const int square = in.Int32() % 32;
    settings::ChromaKeyBounds range;
    int* bounds[] = {&range.bottom.y, &range.bottom.cb, &range.bottom.cr,
                     &range.top.y,    &range.top.cb,    &range.top.cr};
    for (int* bound : bounds) {
        *bound = in.Int32() & 0x1FF;  // now and then above 255, which the rule compares as it is
    }
    // Making the keyed set takes milliseconds under the sanitizers, and the
    // key's own target tries ranges: mostly one of a few made once.
    static const settings::KeyedColours kKept[] = {
        settings::KeyedColours({{40, 16, 16}, {200, 110, 110}}),
        settings::KeyedColours({{0, 0, 0}, {255, 255, 255}}),
        settings::KeyedColours({{60, 20, 20}, {220, 19, 120}}),  // Bottom above Top
        settings::KeyedColours({{16, 100, 100}, {235, 160, 160}}),
    };
    const bool ownRange = (flags & 0xF0) == 0xF0;  // one input in 16
    std::optional<settings::KeyedColours> made;
    if (ownRange) {
        made.emplace(range);
    }
    const settings::KeyedColours& keyed =
        ownRange ? *made : kKept[static_cast<std::uint32_t>(range.bottom.y) % 4];
    range = keyed.Range();
    // The sample in a block of its own size, so that a read beyond it is caught.
    const std::vector<std::uint8_t> sample(size > kHeader ? data + kHeader : data, data + size);
    frame.data = sample.empty() ? nullptr : sample.data();
    frame.size = sample.size();

    std::vector<std::uint32_t> picture(1, 1);
    std::vector<std::uint32_t> drawn(1, 1);
    std::vector<std::uint8_t> mask(1, 1);
    settings::FrameToBgra(frame, picture);
    const std::uint64_t marked = settings::MarkKeyedFramePixels(keyed, frame, mask);
    const std::uint64_t painted = settings::DrawKeyedFrame(keyed, frame, square, drawn);

    const bool readable = settings::IsReadable(frame);
    FUZZ_CHECK(readable == ModelReadable(frame));
    if (!readable) {
        FUZZ_CHECK(picture.empty() && drawn.empty() && mask.empty() && marked == 0 && painted == 0);
        return 0;
    }
    const settings::FrameColourSpace space = settings::ColourSpaceOf(frame);
    FUZZ_CHECK(space.matrix != settings::ColourMatrix::Unknown &&
               space.range != settings::ColourRange::Unknown);
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    FUZZ_CHECK(picture.size() == pixels && drawn.size() == pixels && mask.size() == pixels);
    std::uint64_t expected = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + x;
            const std::uint32_t pixel = ModelPixel(frame, x, y);
            FUZZ_CHECK(picture[i] == pixel);
            const bool isKeyed = settings::IsKeyedColour(
                range, settings::Rgb{static_cast<int>(pixel >> 16 & 0xFF),
                                     static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF)});
            FUZZ_CHECK(mask[i] == (isKeyed ? 1 : 0));
            FUZZ_CHECK(drawn[i] == (isKeyed ? 0xFF000000u | settings::CheckerColour(x, y, square) : pixel));
            expected += isKeyed ? 1 : 0;
        }
    }
    FUZZ_CHECK(marked == expected && painted == expected);
    return 0;
}
