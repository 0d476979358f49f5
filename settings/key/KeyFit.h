// Fitting a key range to a sample of a picture, as "Fit to selection" and
// qrt48ctl fit do: each component's minimum and maximum of Y, Cb and Cr over
// the selected pixels, optionally trimmed against noise and widened by a margin.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "settings/key/BgraPixels.h"
#include "settings/ColourConversion.h"
#include "settings/SettingsBlocks.h"

namespace settings {

// A rectangle of picture pixels: x to the right, y down, from the top left
// pixel. Any values; only its part within the picture is taken.
struct SampleRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct FitOptions {
    // Of each component, the lowest and the highest this many percent of the
    // selected pixels are left out: at least 0 and below 50, taken to a
    // hundredth of a percent. Of n pixels, floor(n * P / 100) at each end.
    double trimPercent = 1.0;
    // Code values added below the minimum and above the maximum, 0 to 255;
    // the result is clamped to 0 to 255.
    int margin = 4;
    // Only for a fit that keeps a subject (KeyMarkFit.h): of the subject's
    // pixels, at most this many percent may be keyed, 0 to 100, taken to a
    // hundredth of a percent. Of n pixels, floor(n * P / 100).
    double holesPercent = 0.1;
};

enum class FitOutcome {
    Fitted,
    EmptySelection,  // no pixel of the picture lies within the rectangle, or one of the backdrop's (or no
                     // picture)
    TrimOutOfRange,
    MarginOutOfRange,
    HolesOutOfRange,        // only a fit that keeps a subject checks it
    BackdropWithinSubject,  // every backdrop pixel lies within a subject rectangle
    EmptySubject,           // a subject rectangle holds no pixel of the picture
    OutOfMemory,            // the fit that keeps a subject could not have the memory it needs
};

struct KeyFit {
    FitOutcome outcome = FitOutcome::EmptySelection;
    ChromaKeyBounds range{};   // when fitted; otherwise all zero
    std::uint64_t pixels = 0;  // the selected pixels of the picture
};

KeyFit FitKeyToSample(const BgraPixels& picture, const SampleRect& selection, const FitOptions& options = {});

// The fit's steps, which the fit that keeps a subject shares: each
// component's histogram of the sample's Y, Cb and Cr, and the range taken
// from it, each component's trimmed minimum and maximum widened by `margin`
// and clamped. The histograms must hold at least one pixel.
struct ComponentHistograms {
    std::array<std::array<std::uint64_t, 256>, 3> values{};  // Y, Cb, Cr
    std::uint64_t count = 0;

    void Add(YCbCr value) {
        ++values[0][static_cast<std::size_t>(value.y)];
        ++values[1][static_cast<std::size_t>(value.cb)];
        ++values[2][static_cast<std::size_t>(value.cr)];
        ++count;
    }
};
ChromaKeyBounds TrimmedRange(const ComponentHistograms& histograms, double trimPercent, int margin);

// Fitted when the trim and the margin can be used (the holes are not looked at).
FitOutcome CheckFitOptions(const FitOptions& options);

// The share `hundredths` (of a percent) of `count`, rounded down, without overflow.
std::uint64_t ShareOf(std::uint64_t count, std::uint64_t hundredths);

// Why a fit was not made, as a sentence; empty for Fitted.
std::string_view FitOutcomeText(FitOutcome outcome);

}  // namespace settings
