/*
 * Finds the range of Y, Cb and Cr that covers the pixels of one rectangle. FitKeyToSample checks
 * the options, clips the rectangle to the picture, converts the pixels left and counts them in
 * three 256-entry histograms, from which TrimmedRange reads both ends of each component by rank.
 * Since counts are kept and not pixels, the memory needed does not grow with the selection. The
 * option check has to come first, because the rank arithmetic relies on a trim below one half.
 */
#include "settings/key/KeyFit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "settings/ColourConversion.h"

namespace settings {
namespace {

using Histogram = std::array<std::uint64_t, 256>;  // one of ComponentHistograms

// The value of rank `rank` (0 the lowest) of the values counted in `histogram`.
int ValueOfRank(const Histogram& histogram, std::uint64_t rank) {
    // A running total: with 3 pixels of value 10 and 2 of value 12, rank 2 gives 10 (3 > 2) and
    // rank 3 gives 12 (5 > 3).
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
    // A rectangle beyond the edge, or of negative length, becomes an empty span and not a reversed
    // one: start 700, length 10, size 640 gives [700, 700). The caller's test for first == end
    // depends on this.
    return Span{first, std::max(first, end)};
}

}  // namespace

std::uint64_t ShareOf(std::uint64_t count, std::uint64_t hundredths) {
    // Whole ten-thousands are multiplied without a division, so only the remainder is rounded:
    // 25000 at 150 hundredths is 2 * 150 + 5000 * 150 / 10000 = 375.
    return count / 10000 * hundredths + count % 10000 * hundredths / 10000;
}

FitOutcome CheckFitOptions(const FitOptions& options) {
    // Taken to hundredths of a percent, so that the count left out is exact.
    if (!(options.trimPercent >= 0.0 && options.trimPercent < 50.0) ||  // NaN too
        std::llround(options.trimPercent * 100.0) >= 5000) {
        // A trim of 49.996 passes the first test but rounds to 5000, half of the pixels at each
        // end. Of 10 pixels the lowest kept rank would then be 5 and the highest 4.
        return FitOutcome::TrimOutOfRange;
    }
    if (options.margin < 0 || options.margin > 255) {
        return FitOutcome::MarginOutOfRange;
    }
    return FitOutcome::Fitted;
}

ChromaKeyBounds TrimmedRange(const ComponentHistograms& histograms, double trimPercent, int margin) {
    const std::uint64_t count = histograms.count;
    // floor(count * trim / 10000): below half of the count, so the lowest
    // kept rank is never above the highest.
    const std::uint64_t trimmed =
        ShareOf(count, static_cast<std::uint64_t>(std::llround(trimPercent * 100.0)));
    int low[3];
    int high[3];
    for (std::size_t c = 0; c < 3; ++c) {
        // For 1000 pixels and a trim of 1 %, 10 are left out at each end, so ranks 10 and 989 are
        // read. With a count of zero the unsigned count - 1 - trimmed would wrap, hence the need
        // for at least one pixel.
        low[c] = std::max(ValueOfRank(histograms.values[c], trimmed) - margin, 0);
        high[c] = std::min(ValueOfRank(histograms.values[c], count - 1 - trimmed) + margin, 255);
    }
    return ChromaKeyBounds{{low[0], low[1], low[2]}, {high[0], high[1], high[2]}};
}

KeyFit FitKeyToSample(const BgraPixels& picture, const SampleRect& selection, const FitOptions& options) {
    KeyFit fit;
    fit.outcome = CheckFitOptions(options);
    if (fit.outcome != FitOutcome::Fitted) {
        return fit;
    }
    // Set ahead of the tests, so that both early returns below report it.
    fit.outcome = FitOutcome::EmptySelection;
    if (!IsReadable(picture)) {
        return fit;
    }
    const Span columns = Clip(selection.x, selection.width, picture.width);
    const Span rows = Clip(selection.y, selection.height, picture.height);
    if (columns.first == columns.end || rows.first == rows.end) {
        return fit;
    }

    ComponentHistograms histograms;
    for (std::int64_t row = rows.first; row < rows.end; ++row) {
        const std::uint8_t* pixel = picture.data + static_cast<std::size_t>(row) * picture.stride +
                                    static_cast<std::size_t>(columns.first) * 4;
        for (std::int64_t column = columns.first; column < columns.end; ++column, pixel += 4) {
            // The bytes lie in the order B, G, R, so they are passed in reverse; the fourth is not
            // read.
            histograms.Add(RgbToYCbCr(pixel[2], pixel[1], pixel[0]));
        }
    }
    fit.outcome = FitOutcome::Fitted;
    // Includes the pixels that the trim leaves out of the range.
    fit.pixels = histograms.count;
    fit.range = TrimmedRange(histograms, options.trimPercent, options.margin);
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
        case FitOutcome::HolesOutOfRange:
            return "The subject's keyed share must be from 0 % to 100 %.";
        case FitOutcome::BackdropWithinSubject:
            return "Every pixel of the backdrop lies within a subject rectangle.";
        case FitOutcome::EmptySubject:
            return "A subject rectangle holds no pixel of the picture.";
        case FitOutcome::OutOfMemory:
            return "There is not enough memory for this fit: mark smaller rectangles.";
    }
    // Reached only by a value outside the enumeration. Without a default case, a compiler can warn
    // when a new outcome has no sentence.
    return "";
}

}  // namespace settings
