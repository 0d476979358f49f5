// The key for any range, picture and selection, against its models: the fast
// keyed set, the count and the mask against RgbToYCbCr and the box test pixel
// by pixel (and along one whole row of B), the count against its intervals,
// the keyed set moved to the range from another against one made for it, the
// colour tally's count against the pixel count, the fit against sorting each
// component's values, and the fit that keeps a subject against what it
// guarantees, counted pixel by pixel.
//
// Input: six range bounds, the picture's shape, the selection, trim and
// margin, a subject rectangle and the holes (each a 32-bit integer), then the
// picture's bytes, repeated to fill it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "settings/key/ColourTally.h"
#include "settings/key/KeyFit.h"
#include "settings/key/KeyMarkFit.h"
#include "settings/key/KeyPicture.h"
#include "settings/key/KeyRule.h"
#include "settings/key/KeyedColours.h"
#include "settings/key/SampleArea.h"

namespace {

// Mostly a byte, as the page sends; now and then any int, which the rule
// compares as it is.
int Bound(std::int32_t raw) {
    // Bit 8 alone decides: 0x2FF has it clear and becomes 255, while 0x1FF stays 511 and -1 stays
    // -1, so bounds above 255 and below 0 both reach the rule.
    return (raw & 0x100) != 0 ? raw : (raw & 0xFF);
}

// Compares the set with the rule applied to the set's own Range(), so a set whose table and stored
// range disagree fails here.
void CheckPicture(const settings::KeyedColours& keyed, const settings::BgraPixels& pixels) {
    std::vector<std::uint8_t> mask;
    const std::uint64_t count = settings::MarkKeyedPixels(keyed, pixels, mask);
    // Must hold before the loop, which indexes the mask by width alone; the mask has no row
    // padding, whereas the picture's rows are stride bytes apart.
    FUZZ_CHECK(mask.size() ==
               static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
    std::uint64_t expected = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            // Bytes lie in the order B, G, R and a fourth that is not read, hence p[2] for red.
            const std::uint8_t* p = pixels.data + static_cast<std::size_t>(y) * pixels.stride + 4 * x;
            const bool isKeyed = settings::IsKeyedColour(keyed.Range(), settings::Rgb{p[2], p[1], p[0]});
            FUZZ_CHECK(keyed.IsKeyed(p[2], p[1], p[0]) == isKeyed);
            FUZZ_CHECK(mask[static_cast<std::size_t>(y) * pixels.width + x] == (isKeyed ? 1 : 0));
            expected += isKeyed ? 1 : 0;
        }
    }
    FUZZ_CHECK(count == expected);
    FUZZ_CHECK(settings::CountKeyedPixels(keyed, pixels) == expected);
}

// Tries all 256 values of B for one pair of R and G, then checks the total over the whole set.
void CheckKeyedSet(const settings::KeyedColours& keyed, int r, int g) {
    for (int b = 0; b < 256; ++b) {
        FUZZ_CHECK(keyed.IsKeyed(r, g, b) == settings::IsKeyedColour(keyed.Range(), settings::Rgb{r, g, b}));
    }
    std::uint32_t sum = 0;
    for (settings::BlueInterval blues : keyed.Intervals()) {
        // An interval includes both ends, so 10 to 12 adds 3; one with first above last is empty
        // and must add 0 rather than a wrapped negative number.
        sum += blues.first <= blues.last ? static_cast<std::uint32_t>(blues.last - blues.first + 1) : 0;
    }
    FUZZ_CHECK(keyed.Count() == sum);
    // Checked in one direction only: a range that keys nothing must count 0, but a count of 0 does
    // not have to mean KeysNothing.
    FUZZ_CHECK(!settings::KeysNothing(keyed.Range()) || keyed.Count() == 0);
}

// The refusals are expected in a fixed order: trim, then margin, then an empty selection. With
// both trim and margin out of range, the outcome must name the trim.
void CheckFit(const settings::BgraPixels& pixels, const settings::SampleRect& selection,
              const settings::FitOptions& options) {
    const settings::KeyFit fit = settings::FitKeyToSample(pixels, selection, options);
    // From 49.995 on, the trim rounds to 5000 hundredths, half the values at each end. With n = 2
    // that would drop 1 from each side and leave the low index 1 above the high index 0.
    const bool trimValid = options.trimPercent >= 0.0 && options.trimPercent < 49.995;
    if (!trimValid) {
        FUZZ_CHECK(fit.outcome == settings::FitOutcome::TrimOutOfRange);
        return;
    }
    if (options.margin < 0 || options.margin > 255) {
        FUZZ_CHECK(fit.outcome == settings::FitOutcome::MarginOutOfRange);
        return;
    }
    std::vector<int> values[3];
    // The selection may hold any int, so x + width is added in 64 bits to avoid overflow. An x of
    // -4 with width 10 is clipped to columns 0 to 5; a negative width gives x1 below x0 and no
    // pixels.
    const std::int64_t x0 = std::max<std::int64_t>(selection.x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(selection.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{selection.x} + selection.width, pixels.width);
    const std::int64_t y1 =
        std::min<std::int64_t>(std::int64_t{selection.y} + selection.height, pixels.height);
    for (std::int64_t y = y0; y < y1; ++y) {
        for (std::int64_t x = x0; x < x1; ++x) {
            const std::uint8_t* p = pixels.data + static_cast<std::size_t>(y) * pixels.stride + 4 * x;
            const settings::YCbCr v = settings::RgbToYCbCr(p[2], p[1], p[0]);
            values[0].push_back(v.y);
            values[1].push_back(v.cb);
            values[2].push_back(v.cr);
        }
    }
    const std::size_t n = values[0].size();
    if (n == 0) {
        FUZZ_CHECK(fit.outcome == settings::FitOutcome::EmptySelection && fit.pixels == 0);
        return;
    }
    FUZZ_CHECK(fit.outcome == settings::FitOutcome::Fitted && fit.pixels == n);
    // The percentage becomes whole hundredths first, and adding 0.5 keeps a product such as
    // 28.999999 from being cut to 28. With n = 200 and a trim of 2.5, 200 * 250 / 10000 drops 5
    // values at each end.
    const std::size_t trimmed = n * static_cast<std::size_t>(options.trimPercent * 100.0 + 0.5) / 10000;
    int low[3];
    int high[3];
    // Each component is sorted on its own, so the low and high bounds may come from different
    // pixels. With 200 values and 5 trimmed, they are the values at indices 5 and 194, widened by
    // the margin and held within 0 to 255.
    for (int c = 0; c < 3; ++c) {
        std::sort(values[c].begin(), values[c].end());
        low[c] = std::max(values[c][trimmed] - options.margin, 0);
        high[c] = std::min(values[c][n - 1 - trimmed] + options.margin, 255);
    }
    FUZZ_CHECK(fit.range ==
               (settings::ChromaKeyBounds{{low[0], low[1], low[2]}, {high[0], high[1], high[2]}}));
    FUZZ_CHECK(fit.range.bottom.y <= fit.range.top.y && fit.range.bottom.cb <= fit.range.top.cb &&
               fit.range.bottom.cr <= fit.range.top.cr);
}

// What a range keys of each kind of the area, pixel by pixel by the rule.
settings::SampleShares CountByRule(const settings::BgraPixels& pixels, const settings::SampleArea& area,
                                   const settings::ChromaKeyBounds& range) {
    settings::SampleShares shares;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint8_t* p = pixels.data + static_cast<std::size_t>(y) * pixels.stride + 4 * x;
            const bool keyed = settings::IsKeyedColour(range, settings::Rgb{p[2], p[1], p[0]});
            // A pixel has one kind, so it adds to at most one share; a pixel of any other kind
            // adds to neither.
            const settings::SampleArea::Kind kind = area.KindAt(x, y);
            shares.backdropKeyed += kind == settings::SampleArea::Kind::Backdrop && keyed ? 1 : 0;
            shares.subjectKeyed += kind == settings::SampleArea::Kind::Subject && keyed ? 1 : 0;
        }
    }
    return shares;
}

void CheckTallyAndMove(const settings::KeyedColours& keyed, const settings::BgraPixels& pixels,
                       const settings::ChromaKeyBounds& other) {
    const settings::ColourTally tally = settings::ColourTally::OfPicture(pixels);
    FUZZ_CHECK(tally.Pixels() == static_cast<std::uint64_t>(pixels.width) * pixels.height);
    FUZZ_CHECK(tally.CountKeyed(keyed) == settings::CountKeyedPixels(keyed, pixels));
    // From another range to this one, searching only for the bounds that differ.
    settings::KeyedColours moved(other);
    // Setting the range the set already has must leave it intact, since the move on the next line
    // starts from that state.
    moved.SetRange(other);
    moved.SetRange(keyed.Range());
    FUZZ_CHECK(moved.Count() == keyed.Count());
    // Steps of 17 take R through 0, 17 and on to 255, 16 values with every G; the count above
    // covers the rest of the set as a total.
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; ++g) {
            const settings::BlueInterval a = moved.Blues(r, g);
            const settings::BlueInterval b = keyed.Blues(r, g);
            // Two empty intervals are equal whatever their ends, because a moved set may mark
            // emptiness with different numbers than a new one.
            FUZZ_CHECK((a.first > a.last && b.first > b.last) || (a.first == b.first && a.last == b.last));
        }
    }
}

// Fits the same backdrop three ways: with the subject, without it, and by FitKeyToSample. The last
// is the model for the second, and the first is checked by counting what its range keys.
void CheckMarkFit(const settings::BgraPixels& pixels, const settings::SampleRect& backdrop,
                  const settings::SampleRect& subject, const settings::FitOptions& options) {
    const settings::SampleMarks marks{{backdrop}, {subject}};
    const settings::MarkedKeyFit fit = settings::FitKeyToMarks(pixels, marks, options);
    const settings::MarkedKeyFit alone =
        settings::FitKeyToMarks(pixels, settings::SampleMarks{{backdrop}, {}}, options);
    const settings::KeyFit today = settings::FitKeyToSample(pixels, backdrop, options);
    // Without a subject, today's fit; the holes are checked after the trim and the margin.
    const bool optionsRefused = today.outcome == settings::FitOutcome::TrimOutOfRange ||
                                today.outcome == settings::FitOutcome::MarginOutOfRange;
    // Holes above 100 are expected to be refused even when the backdrop selects no pixels, as only
    // a bad trim or margin comes first.
    if (!optionsRefused && options.holesPercent > 100.0) {
        FUZZ_CHECK(alone.outcome == settings::FitOutcome::HolesOutOfRange &&
                   fit.outcome == settings::FitOutcome::HolesOutOfRange);
    } else {
        FUZZ_CHECK(alone.outcome == today.outcome);
    }
    // Both outcomes are tested because FitKeyToSample can succeed while the holes value makes the
    // marked fit refuse.
    if (today.outcome == settings::FitOutcome::Fitted && alone.outcome == settings::FitOutcome::Fitted) {
        FUZZ_CHECK(alone.range == today.range && alone.backdropPixels == today.pixels);
    }
    if (fit.outcome != settings::FitOutcome::Fitted) {
        return;
    }
    const settings::SampleArea area(pixels.width, pixels.height, marks.backdrop, marks.subject);
    FUZZ_CHECK(fit.backdropPixels == area.BackdropPixels() && fit.subjectPixels == area.SubjectPixels());
    const settings::SampleShares shares = CountByRule(pixels, area, fit.range);
    FUZZ_CHECK(shares.backdropKeyed == fit.backdropKeyed && shares.subjectKeyed == fit.subjectKeyed);
    // Rounds down, so the limit is never exceeded by a fraction: 300 subject pixels at 1.5 percent
    // give 300 * 150 / 10000 = 4.
    const std::uint64_t allowed =
        fit.subjectPixels * static_cast<std::uint64_t>(options.holesPercent * 100.0 + 0.5) / 10000;
    FUZZ_CHECK(fit.subjectKeyed <= allowed);
    // The margin keys no further subject pixel; the range is within the search's, widened by the margin.
    FUZZ_CHECK(CountByRule(pixels, area, fit.searched).subjectKeyed == fit.subjectKeyed);
    // Counts once more through the keyed set, a separate route from CountByRule, which applies the
    // rule to each pixel.
    const settings::SampleShares counted =
        settings::CountKeyedSamples(settings::KeyedColours(fit.range), pixels, area);
    FUZZ_CHECK(counted.backdropKeyed == fit.backdropKeyed && counted.subjectKeyed == fit.subjectKeyed);
    if (!settings::KeysNothing(fit.searched)) {
        const int searched[6] = {fit.searched.bottom.y, fit.searched.bottom.cb, fit.searched.bottom.cr,
                                 fit.searched.top.y,    fit.searched.top.cb,    fit.searched.top.cr};
        const int range[6] = {fit.range.bottom.y, fit.range.bottom.cb, fit.range.bottom.cr,
                              fit.range.top.y,    fit.range.top.cb,    fit.range.top.cr};
        for (int i = 0; i < 6; ++i) {
            // Bottom bounds may only move down and top bounds only up, so the subtraction is
            // turned round for the last three. A bottom of 40 widened to 37 gives 3, which passes
            // with a margin of 5: a bound may stop short of the full margin.
            const int widened = i < 3 ? searched[i] - range[i] : range[i] - searched[i];
            FUZZ_CHECK(widened >= 0 && widened <= options.margin);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader input(data, size);
    settings::ChromaKeyBounds range{};
    for (int* bound :
         {&range.bottom.y, &range.bottom.cb, &range.bottom.cr, &range.top.y, &range.top.cb, &range.top.cr}) {
        *bound = Bound(input.Int32());
    }
    const std::uint32_t shape = static_cast<std::uint32_t>(input.Int32());
    // Width is 1 to 32, height 1 to 16 and padding 0 to 7 bytes, so the picture is never empty and
    // rows need not start on a multiple of 4. A shape of 0x00030A1F gives 32 by 11 with a stride
    // of 131.
    const int width = 1 + static_cast<int>(shape % 32);
    const int height = 1 + static_cast<int>((shape >> 8) % 16);
    const std::size_t padding = (shape >> 16) % 8;
    // The braces make the four reads happen from left to right, so the input's order is x, y,
    // width, height.
    settings::SampleRect selection{input.Int32(), input.Int32(), input.Int32(), input.Int32()};
    if ((shape & 0x80000000u) == 0) {
        // Mostly a selection near the picture, where there are pixels to fit.
        selection = {selection.x % 40 - 4, selection.y % 24 - 4, selection.width % 40, selection.height % 24};
    }
    // Trim spans -59.99 to 59.99 and margin -299 to 299, so both refusals in CheckFit are reached
    // from either side.
    settings::FitOptions options{static_cast<double>(input.Int32() % 6000) / 100.0, input.Int32() % 300};
    const std::int32_t keep = input.Int32();
    // The shift binds tighter than the mask, so the height is always 1 to 12; a negative keep can
    // still make x, y or the width negative.
    const settings::SampleRect subject{keep % 36 - 2, (keep >> 8) % 20 - 2, 1 + (keep >> 16) % 20,
                                       1 + (keep >> 24 & 0x7F) % 12};
    // The unsigned cast rules out negative holes; values run from 0 to 101.99, just past the limit
    // of 100.
    options.holesPercent = static_cast<double>(static_cast<std::uint32_t>(input.Int32()) % 10200) / 100.0;

    // The header is the 15 integers read above, 60 bytes. Adding or removing a read means changing
    // this number, or picture bytes would overlap the header or be skipped.
    const std::size_t used = std::min<std::size_t>(size, 4 * 15);
    const std::size_t stride = static_cast<std::size_t>(width) * 4 + padding;
    std::vector<std::uint8_t> bytes(stride * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // With no bytes after the header, a fixed pattern fills the picture, which also avoids a
        // remainder by zero.
        bytes[i] = size > used ? data[used + i % (size - used)] : static_cast<std::uint8_t>(i * 37);
    }
    const settings::BgraPixels pixels{bytes.data(), width, height, stride};

    const settings::KeyedColours keyed(range);
    CheckPicture(keyed, pixels);
    // These are R and G of the first pixel, present because the picture has at least one.
    CheckKeyedSet(keyed, bytes[2], bytes[1]);
    CheckFit(pixels, selection, options);
    // Swapping Top and Bottom gives a start that differs from the range in every component whose
    // two bounds differ, and usually turns an ordered range into one that keys nothing.
    CheckTallyAndMove(keyed, pixels, settings::ChromaKeyBounds{range.top, range.bottom});
    CheckMarkFit(pixels, selection, subject, options);
    return 0;
}
