// A 1080p frame keyed and drawn as the key preview paints it, against
// converting the same frame to BGRA without the key, the two taken in turns
// in one run: what the key costs a live picture beyond showing it.
#include <cstdint>
#include <vector>

#include "BenchClock.h"
#include "Benchmarks.h"
#include "StudioShot.h"
#include "settings/ColourConversion.h"
#include "settings/key/KeyFrame.h"
#include "settings/key/KeyedColours.h"

namespace bench {
namespace {

constexpr int kPairs = 31;
constexpr double kDrawGoal = 1.5;  // at most this many times the conversion
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSquare = 8;  // the key preview's checkerboard at 96 DPI

// A typical green-screen range.
const settings::ChromaKeyBounds kRange{{40, 16, 16}, {200, 110, 110}};

// The studio shot as a camera sends it: Y'CbCr by the key's own conversion
// (BT.709, studio range, which a 1080-line frame is by default), each chroma
// pair from its first pixel.
struct Sample {
    std::vector<std::uint8_t> bytes;
    settings::VideoFrame frame;
};

Sample MakeSample(settings::FrameFormat format, const std::vector<std::uint8_t>& bgra) {
    Sample sample;
    const std::size_t w = kWidth;
    const std::size_t h = kHeight;
    settings::VideoFrame& f = sample.frame;
    f.width = kWidth;
    f.height = kHeight;
    f.format = format;
    if (format == settings::FrameFormat::Rgb32) {
        sample.bytes = bgra;
        f.pitch = 4 * w;
    } else {
        const bool nv12 = format == settings::FrameFormat::Nv12;
        f.pitch = nv12 ? w : 2 * w;
        sample.bytes.resize(nv12 ? w * h * 3 / 2 : 2 * w * h);
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                const std::uint8_t* p = &bgra[(y * w + x) * 4];
                const settings::YCbCr v = settings::RgbToYCbCr(p[2], p[1], p[0]);
                std::uint8_t* luma = nv12 ? &sample.bytes[y * w + x] : &sample.bytes[y * 2 * w + 2 * x];
                *luma = static_cast<std::uint8_t>(v.y);
                if (x % 2 == 0 && (!nv12 || y % 2 == 0)) {
                    std::uint8_t* chroma = nv12 ? &sample.bytes[w * h + y / 2 * w + x] : luma + 1;
                    chroma[0] = static_cast<std::uint8_t>(v.cb);
                    chroma[nv12 ? 1 : 2] = static_cast<std::uint8_t>(v.cr);
                }
            }
        }
    }
    f.data = sample.bytes.data();
    f.size = sample.bytes.size();
    return sample;
}

struct Timings {
    std::vector<double> convert;
    std::vector<double> draw;
    std::vector<double> mark;
    std::uint64_t keyed = 0;
};

Timings TimeFrame(const settings::VideoFrame& frame, const settings::KeyedColours& keyed) {
    std::vector<std::uint32_t> bgra;
    std::vector<std::uint8_t> mask;
    settings::DrawKeyedFrame(keyed, frame, kSquare, bgra);  // the output's memory, once
    Timings t;
    for (int i = 0; i < kPairs; ++i) {
        t.convert.push_back(TimeMs([&] { settings::FrameToBgra(frame, bgra); }));
        t.draw.push_back(TimeMs([&] { t.keyed = settings::DrawKeyedFrame(keyed, frame, kSquare, bgra); }));
        t.mark.push_back(TimeMs([&] { settings::MarkKeyedFramePixels(keyed, frame, mask); }));
    }
    return t;
}

}  // namespace

void BenchFrame(Report& report) {
    report.Section(
        Format("Keying and drawing a %d x %d frame against converting it to BGRA without the key; "
               "in turns, median of %d",
               kWidth, kHeight, kPairs));
    const std::vector<std::uint8_t> shot = StudioShot(kWidth, kHeight);
    const settings::KeyedColours keyed(kRange);
    struct Kind {
        settings::FrameFormat format;
        const char* name;
        bool goal;
    };
    const Kind kinds[] = {
        {settings::FrameFormat::Nv12, "NV12", true},
        {settings::FrameFormat::Yuy2, "YUY2", true},
        // Converting RGB32 is a copy, so the key's lookup is most of its drawing: a figure, no goal.
        {settings::FrameFormat::Rgb32, "RGB32", false},
    };
    for (const Kind& kind : kinds) {
        const Sample sample = MakeSample(kind.format, shot);
        const Timings t = TimeFrame(sample.frame, keyed);
        const PairRatios ratio = RatiosOfPairs(t.draw, t.convert);
        report.Info(
            Format("%s: converting %.2f ms; keying alone, a mask byte a pixel, %.2f ms, %s; "
                   "%.1f %% of the pixels keyed",
                   kind.name, Median(t.convert), Median(t.mark),
                   RatioWithSpread(RatiosOfPairs(t.mark, t.convert)).c_str(),
                   100.0 * static_cast<double>(t.keyed) / (static_cast<double>(kWidth) * kHeight)));
        const std::string figure = Format("%s frame keyed and drawn", kind.name);
        const std::string measured =
            Format("%.2f ms, %s the conversion", Median(t.draw), RatioWithSpread(ratio).c_str());
        if (kind.goal) {
            report.Goal(figure, measured, "<= 1.5x the conversion", ratio.median <= kDrawGoal);
        } else {
            report.Info(figure + ": " + measured);
        }
    }
}

}  // namespace bench
