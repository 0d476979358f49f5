/*
 * Fits a key range to the colours in a rectangle of a picture. The options are checked first, then
 * the selection is clipped to the picture, and each remaining pixel is converted to YCbCr and
 * counted in one histogram per component. The bounds are read from those histograms by rank, so no
 * pixel values are stored or sorted. Each component is trimmed on its own, so a pixel left out for
 * Y still counts for Cb and Cr.
 */
#include "settings/KeyFit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "settings/ColourConversion.h"

namespace settings {
namespace {

using Histogram = std::array<std::uint64_t, 256>;

// The value of rank `rank` (0 the lowest) of the values counted in `histogram`.
int ValueOfRank(const Histogram& histogram, std::uint64_t rank) {
    // Three pixels of value 10 and two of 12: rank 2 gives 10 (3 > 2), rank 3 gives 12 (5 > 3).
    std::uint64_t below = 0;
    for (int value = 0; value < 256; ++value) {
        below += histogram[static_cast<std::size_t>(value)];
        if (below > rank) {
            return value;
        }
    }
    return 255;  // not reached: rank is below the count
}

struct Span {
    std::int64_t first;
    std::int64_t end;
};

// [start, start + length) clipped to [0, size), in 64 bits so that no sum overflows.
Span Clip(int start, int length, int size) {
    const std::int64_t first = std::max<std::int64_t>(start, 0);
    const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(start) + length, size);
    // A selection wholly outside, or of negative length, becomes an empty span and never a
    // reversed one: start 12, length 4, size 10 gives 12 to 12.
    return Span{first, std::max(first, end)};
}

}  // namespace

KeyFit FitKeyToSample(const BgraPixels& picture, const SampleRect& selection, const FitOptions& options) {
    KeyFit fit;
    // Taken to hundredths of a percent, so that the count left out is exact.
    if (!(options.trimPercent >= 0.0 && options.trimPercent < 50.0)) {  // NaN too
        fit.outcome = FitOutcome::TrimOutOfRange;
        return fit;
    }
    const std::int64_t trimHundredths = std::llround(options.trimPercent * 100.0);
    // Rounding can reach the limit the first check excluded: 49.996 becomes 5000. Half trimmed
    // from each end would put the low rank above the high one for an even count.
    if (trimHundredths >= 5000) {
        fit.outcome = FitOutcome::TrimOutOfRange;
        return fit;
    }
    if (options.margin < 0 || options.margin > 255) {
        fit.outcome = FitOutcome::MarginOutOfRange;
        return fit;
    }
    if (!IsReadable(picture)) {
        return fit;
    }
    const Span columns = Clip(selection.x, selection.width, picture.width);
    const Span rows = Clip(selection.y, selection.height, picture.height);
    if (columns.first == columns.end || rows.first == rows.end) {
        return fit;
    }

    Histogram y{};
    Histogram cb{};
    Histogram cr{};
    for (std::int64_t row = rows.first; row < rows.end; ++row) {
        const std::uint8_t* pixel = picture.data + static_cast<std::size_t>(row) * picture.stride +
                                    static_cast<std::size_t>(columns.first) * 4;
        for (std::int64_t column = columns.first; column < columns.end; ++column, pixel += 4) {
            // Bytes lie in the order blue, green, red; the fourth is ignored.
            const YCbCr value = RgbToYCbCr(pixel[2], pixel[1], pixel[0]);
            ++y[static_cast<std::size_t>(value.y)];
            ++cb[static_cast<std::size_t>(value.cb)];
            ++cr[static_cast<std::size_t>(value.cr)];
        }
    }
    const std::uint64_t count = static_cast<std::uint64_t>(columns.end - columns.first) *
                                static_cast<std::uint64_t>(rows.end - rows.first);
    // floor(count * trim / 10000) without overflow: below half of the count,
    // so the lowest kept rank is never above the highest.
    const std::uint64_t perTenThousand = static_cast<std::uint64_t>(trimHundredths);
    // For 25000 pixels and 1.5 % (150): 2 * 150 + 5000 * 150 / 10000 = 375 left out at each end,
    // keeping ranks 375 to 24624.
    const std::uint64_t trimmed = count / 10000 * perTenThousand + count % 10000 * perTenThousand / 10000;
    // The margin widens the range after trimming, and may take it past the studio range, but not
    // outside 0 to 255.
    auto low = [&](const Histogram& h) { return std::max(ValueOfRank(h, trimmed) - options.margin, 0); };
    auto high = [&](const Histogram& h) {
        return std::min(ValueOfRank(h, count - 1 - trimmed) + options.margin, 255);
    };
    fit.outcome = FitOutcome::Fitted;
    fit.pixels = count;
    fit.range = ChromaKeyBounds{{low(y), low(cb), low(cr)}, {high(y), high(cb), high(cr)}};
    return fit;
}

std::string_view FitOutcomeText(FitOutcome outcome) {
    switch (outcome) {
        case FitOutcome::Fitted:
            return "";
        case FitOutcome::EmptySelection:
            return "The selection holds no pixel of the picture.";
        case FitOutcome::TrimOutOfRange:
            return "The trim must be at least 0 % and below 50 %.";
        case FitOutcome::MarginOutOfRange:
            return "The margin must be a whole number from 0 to 255.";
    }
    return "";
}

}  // namespace settings
