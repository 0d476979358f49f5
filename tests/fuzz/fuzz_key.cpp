// The key for any range, picture and selection, against its models: the fast
// keyed set, the count and the mask against RgbToYCbCr and the box test pixel
// by pixel (and along one whole row of B), the count against its intervals,
// and the fit against sorting each component's values.
//
// Input: six range bounds, the picture's shape, the selection, trim and
// margin (each a 32-bit integer), then the picture's bytes, repeated to fill it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "settings/KeyFit.h"
#include "settings/KeyPicture.h"
#include "settings/KeyRule.h"
#include "settings/KeyedColours.h"

namespace {

// Mostly a byte, as the page sends; now and then any int, which the rule
// compares as it is.
int Bound(std::int32_t raw) {
    return (raw & 0x100) != 0 ? raw : (raw & 0xFF);
}

void CheckPicture(const settings::KeyedColours& keyed, const settings::BgraPixels& pixels) {
    std::vector<std::uint8_t> mask;
    const std::uint64_t count = settings::MarkKeyedPixels(keyed, pixels, mask);
    FUZZ_CHECK(mask.size() ==
               static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
    std::uint64_t expected = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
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

void CheckKeyedSet(const settings::KeyedColours& keyed, int r, int g) {
    for (int b = 0; b < 256; ++b) {
        FUZZ_CHECK(keyed.IsKeyed(r, g, b) == settings::IsKeyedColour(keyed.Range(), settings::Rgb{r, g, b}));
    }
    std::uint32_t sum = 0;
    for (settings::BlueInterval blues : keyed.Intervals()) {
        sum += blues.first <= blues.last ? static_cast<std::uint32_t>(blues.last - blues.first + 1) : 0;
    }
    FUZZ_CHECK(keyed.Count() == sum);
    FUZZ_CHECK(!settings::KeysNothing(keyed.Range()) || keyed.Count() == 0);
}

void CheckFit(const settings::BgraPixels& pixels, const settings::SampleRect& selection,
              const settings::FitOptions& options) {
    const settings::KeyFit fit = settings::FitKeyToSample(pixels, selection, options);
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
    const std::size_t trimmed = n * static_cast<std::size_t>(options.trimPercent * 100.0 + 0.5) / 10000;
    int low[3];
    int high[3];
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader input(data, size);
    settings::ChromaKeyBounds range{};
    for (int* bound :
         {&range.bottom.y, &range.bottom.cb, &range.bottom.cr, &range.top.y, &range.top.cb, &range.top.cr}) {
        *bound = Bound(input.Int32());
    }
    const std::uint32_t shape = static_cast<std::uint32_t>(input.Int32());
    const int width = 1 + static_cast<int>(shape % 32);
    const int height = 1 + static_cast<int>((shape >> 8) % 16);
    const std::size_t padding = (shape >> 16) % 8;
    settings::SampleRect selection{input.Int32(), input.Int32(), input.Int32(), input.Int32()};
    if ((shape & 0x80000000u) == 0) {
        // Mostly a selection near the picture, where there are pixels to fit.
        selection = {selection.x % 40 - 4, selection.y % 24 - 4, selection.width % 40, selection.height % 24};
    }
    const settings::FitOptions options{static_cast<double>(input.Int32() % 6000) / 100.0,
                                       input.Int32() % 300};

    const std::size_t used = std::min<std::size_t>(size, 4 * 13);
    const std::size_t stride = static_cast<std::size_t>(width) * 4 + padding;
    std::vector<std::uint8_t> bytes(stride * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = size > used ? data[used + i % (size - used)] : static_cast<std::uint8_t>(i * 37);
    }
    const settings::BgraPixels pixels{bytes.data(), width, height, stride};

    const settings::KeyedColours keyed(range);
    CheckPicture(keyed, pixels);
    CheckKeyedSet(keyed, bytes[2], bytes[1]);
    CheckFit(pixels, selection, options);
    return 0;
}
