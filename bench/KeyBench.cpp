// The key's costs that a user waits for, each against the work it is
// measured by, timed in turns in one run so that the machine's speed cancels
// out: the share of all colours against converting all 2^24 colours one by
// one, keying a 12-megapixel picture against one pass that only reads it,
// and a fit to a backdrop and a subject against today's fit of one sample.
#include <cstdint>
#include <vector>

#include "BenchClock.h"
#include "Benchmarks.h"
#include "StudioShot.h"
#include "settings/ColourConversion.h"
#include "settings/key/KeyMarkFit.h"
#include "settings/key/KeyPicture.h"
#include "settings/key/KeyRule.h"
#include "settings/key/KeyedColours.h"

namespace bench {
namespace {

// With eleven runs the median is one real run, index 5 once sorted, and the quartiles of the
// ratios are at index 2 and 8.
constexpr int kRuns = 11;             // pairs, each taken in turns
constexpr double kShareGoal = 10.0;   // at least this many times faster
constexpr double kPictureGoal = 3.0;  // at most this many times the read-only pass
constexpr double kMarkFitGoal = 4.0;  // at most this many times today's fit of the whole picture
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A typical green-screen range.
const settings::ChromaKeyBounds kRange{{40, 16, 16}, {200, 110, 110}};

// Kept so that the compiler cannot drop the work whose result it holds.
volatile std::uint64_t g_sink = 0;

// The slow side of the share comparison, which also serves as a check: it tests each colour on its
// own, so its count must equal the one from the keyed set.
std::uint32_t ConvertEveryColour() {
    std::uint32_t keyed = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                keyed += settings::IsKeyedValue(kRange, settings::RgbToYCbCr(r, g, b)) ? 1 : 0;
            }
        }
    }
    return keyed;
}

// The floor for the picture's figures: it touches each byte once and writes nothing. The sum needs
// 64 bits, as 48,000,000 bytes of up to 255 can reach about 12.2 thousand million.
std::uint64_t SumOfBytes(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t sum = 0;
    for (std::uint8_t byte : bytes) {
        sum += byte;
    }
    return sum;
}

void BenchShare(Report& report) {
    report.Section(Format(
        "Share of all 16,777,216 colours, range (40, 16, 16) to (200, 110, 110); in turns, median of %d",
        kRuns));
    std::vector<double> fast;
    std::vector<double> slow;
    std::uint32_t fastCount = 0;
    std::uint32_t slowCount = 0;
    for (int i = 0; i < kRuns; ++i) {
        // The set is built anew inside the timed work, so the figure covers making it as well as
        // counting it.
        fast.push_back(TimeMs([&] { fastCount = settings::KeyedColours(kRange).Count(); }));
        slow.push_back(TimeMs([&] { slowCount = ConvertEveryColour(); }));
    }
    // A speed-up means nothing if the two ways disagree, so unequal counts turn the goal into one
    // not measured.
    if (fastCount != slowCount) {
        report.NotMeasured("the keyed set (intervals along B)", ">= 10x faster",
                           Format("counts differ: %u against %u", fastCount, slowCount));
        return;
    }
    // Slow over fast, the other way round from the other two parts: here a larger ratio is better,
    // and the goal is a lower limit.
    const PairRatios ratio = RatiosOfPairs(slow, fast);
    report.Info(
        Format("converting every colour one by one: %.1f ms; %u colours keyed", Median(slow), slowCount));
    // The ratio is printed without decimals but judged unrounded, so a median of 9.6 shows as x10
    // and still misses the goal.
    report.Goal("the keyed set (intervals along B)",
                Format("%.2f ms, %s faster", Median(fast), RatioWithSpread(ratio, 0).c_str()),
                ">= 10x faster", ratio.median >= kShareGoal);
}

void BenchPicture(Report& report) {
    report.Section(Format("Keying a %d x %d picture (12 megapixels, 32-bit BGRA); in turns, median of %d",
                          kWidth, kHeight, kRuns));
    const std::vector<std::uint8_t> picture = StudioShot(kWidth, kHeight);
    // Holds a pointer into `picture`, which must stay alive and unchanged while the runs use it.
    // The last value is the bytes in a row, 4000 * 4 = 16000.
    const settings::BgraPixels pixels{picture.data(), kWidth, kHeight, static_cast<std::size_t>(kWidth) * 4};
    // Built once before the clock starts, so the runs time only the work over the pixels, unlike
    // in BenchShare.
    const settings::KeyedColours keyed(kRange);
    // Shared by all the runs, so a cost of first sizing it falls on one run at most, which the
    // median of eleven leaves aside.
    std::vector<std::uint8_t> mask;
    std::vector<double> reads;
    std::vector<double> marks;
    std::vector<double> counts;
    std::uint64_t keyedPixels = 0;
    // The three timings of one turn share an index, and RatiosOfPairs divides by index, so each
    // vector must get exactly one figure per turn.
    for (int i = 0; i < kRuns; ++i) {
        reads.push_back(TimeMs([&] { g_sink = SumOfBytes(picture); }));
        marks.push_back(TimeMs([&] { keyedPixels = settings::MarkKeyedPixels(keyed, pixels, mask); }));
        counts.push_back(TimeMs([&] { g_sink = settings::CountKeyedPixels(keyed, pixels); }));
    }
    report.Info(Format("one read-only pass summing every byte: %.2f ms; %.1f %% of the pixels keyed",
                       Median(reads),
                       100.0 * static_cast<double>(keyedPixels) / (static_cast<double>(kWidth) * kHeight)));
    report.Info(Format("the count alone, without the mask: %.2f ms, %s the pass", Median(counts),
                       RatioWithSpread(RatiosOfPairs(counts, reads)).c_str()));
    const PairRatios ratio = RatiosOfPairs(marks, reads);
    report.Goal("count and mask (one byte a pixel)",
                Format("%.2f ms, %s the read-only pass", Median(marks), RatioWithSpread(ratio).c_str()),
                "<= 3x the pass", ratio.median <= kPictureGoal);
}

// Times both fits on the same pixels: one takes the whole picture as a single sample, the other
// takes two backdrop rectangles and one subject rectangle.
void BenchMarkFit(Report& report) {
    report.Section(
        Format("Fitting to a backdrop and a subject over a %d x %d picture, against today's fit of "
               "the whole picture; in turns, median of %d",
               kWidth, kHeight, kRuns));
    const std::vector<std::uint8_t> picture = StudioShot(kWidth, kHeight);
    const settings::BgraPixels pixels{picture.data(), kWidth, kHeight, static_cast<std::size_t>(kWidth) * 4};
    const settings::SampleMarks marks{{LeftOfSubject(kWidth, kHeight), RightOfSubject(kWidth, kHeight)},
                                      {Subject(kWidth, kHeight)}};
    std::vector<double> today;
    std::vector<double> marked;
    settings::MarkedKeyFit fit;
    for (int i = 0; i < kRuns; ++i) {
        today.push_back(TimeMs([&] {
            // Storing one field of the result in the volatile sink keeps the otherwise unused fit
            // from being dropped.
            g_sink = settings::FitKeyToSample(pixels, settings::SampleRect{0, 0, kWidth, kHeight}).pixels;
        }));
        marked.push_back(TimeMs([&] { fit = settings::FitKeyToMarks(pixels, marks); }));
    }
    // `fit` holds the last run's result; the picture and marks are the same in each run. Without a
    // fit, the time and the shares below would describe nothing.
    if (fit.outcome != settings::FitOutcome::Fitted) {
        report.NotMeasured("fit to a backdrop and a subject", "<= 4x today's fit", "the fit was not made");
        return;
    }
    const PairRatios ratio = RatiosOfPairs(marked, today);
    report.Info(
        Format("today's fit of the whole picture: %.1f ms; the fit keys %.2f %% of the backdrop and "
               "%.3f %% of the subject",
               Median(today), 100.0 * static_cast<double>(fit.backdropKeyed) / fit.backdropPixels,
               100.0 * static_cast<double>(fit.subjectKeyed) / fit.subjectPixels));
    report.Goal("fit to a backdrop and a subject",
                Format("%.1f ms, %s today's fit", Median(marked), RatioWithSpread(ratio).c_str()),
                "<= 4x today's fit", ratio.median <= kMarkFitGoal);
}

}  // namespace

// Makes a 32-bit BGRA picture, rows from y = 0 without padding: noisy green with a many-coloured
// block in the middle. The generator starts from the same state on each call, so equal sizes give
// identical pictures and the figures of separate parts and runs can be compared.
std::vector<std::uint8_t> StudioShot(int width, int height) {
    // Widened before multiplying, so the product is worked out in size_t and not in int.
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t state = 12345;
    auto next = [&state] {
        // The unsigned arithmetic wraps at 2^32, as the generator needs. The top byte is returned
        // because the low bits of such a generator repeat after short cycles.
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, i += 4) {
            // Strict limits on the middle third, from just below the top quarter to the bottom
            // edge: at 4000 x 3000, x runs from 1334 to 2665 and y from 751 to 2999.
            const bool subject = x > width / 3 && x < 2 * width / 3 && y > height / 4;
            if (subject) {
                // The cast keeps the low byte, so the gradients repeat each 256 pixels: x = 300
                // with noise 5 gives 305, stored as 49.
                bgra[i] = static_cast<std::uint8_t>(x + next() % 8);
                bgra[i + 1] = static_cast<std::uint8_t>(y + next() % 8);
                bgra[i + 2] = static_cast<std::uint8_t>((x ^ y) + next() % 8);
            } else {
                // The noise keeps blue in 40 to 63, green in 170 to 209 and red in 30 to 53, so
                // green stays well above the other two and no value wraps.
                bgra[i] = static_cast<std::uint8_t>(40 + next() % 24);
                bgra[i + 1] = static_cast<std::uint8_t>(170 + next() % 40);
                bgra[i + 2] = static_cast<std::uint8_t>(30 + next() % 24);
            }
            bgra[i + 3] = 255;
        }
    }
    return bgra;
}

// The parts run in the order their sections appear in the report. Each makes its own input, and
// the 48 MB picture of one is freed before the next makes its own.
void BenchKey(Report& report) {
    BenchShare(report);
    BenchPicture(report);
    BenchMarkFit(report);
}

}  // namespace bench
