/*
 * Tests the 65536 Cb-Cr cells at one Y against a key, either directly by their values or through
 * the RGB colour they are painted with.
 */
#include "settings/key/KeyPlane.h"

#include "settings/ColourConversion.h"
#include "settings/key/KeyRule.h"

namespace settings {

std::vector<std::uint8_t> KeyedPlane(const KeyedColours& keyed, int y, PlaneCells cells) {
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(kPlaneSide) * kPlaneSide, 0);
    for (int cr = 0; cr < kPlaneSide; ++cr) {
        for (int cb = 0; cb < kPlaneSide; ++cb) {
            bool isKeyed = false;
            if (cells == PlaneCells::ByValue) {
                isKeyed = IsKeyedValue(keyed.Range(), YCbCr{y, cb, cr});
            } else {
                // Goes through the same RGB lookup as a picture's pixel, so rounding and clamping
                // in the conversion can make the result differ from ByValue.
                const Rgb painted = YCbCrToRgb(y, cb, cr);
                isKeyed = keyed.IsKeyed(painted.r, painted.g, painted.b);
            }
            plane[static_cast<std::size_t>(cr * kPlaneSide + cb)] = isKeyed ? 1 : 0;
        }
    }
    return plane;
}

}  // namespace settings
