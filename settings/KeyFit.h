// Fitting a key range to a sample of a picture, as "Fit to selection" and
// qrt48ctl fit do: each component's minimum and maximum of Y, Cb and Cr over
// the selected pixels, optionally trimmed against noise and widened by a margin.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/BgraPixels.h"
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
};

enum class FitOutcome {
    Fitted,
    EmptySelection,  // no pixel of the picture lies within the rectangle (or there is no picture)
    TrimOutOfRange,
    MarginOutOfRange,
};

struct KeyFit {
    FitOutcome outcome = FitOutcome::EmptySelection;
    ChromaKeyBounds range{};   // when fitted; otherwise all zero
    std::uint64_t pixels = 0;  // the selected pixels of the picture
};

KeyFit FitKeyToSample(const BgraPixels& picture, const SampleRect& selection, const FitOptions& options = {});

// Why a fit was not made, as a sentence; empty for Fitted.
std::string_view FitOutcomeText(FitOutcome outcome);

}  // namespace settings
