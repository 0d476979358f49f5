/*
 * Decides what the preview opens with: a shown colour is a reference only when all three
 * components are in range.
 */
#include "settings/key/KeyPreviewStart.h"

namespace settings {
namespace {

bool Within(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

std::optional<YCbCr> PickedReference(YCbCr shown) {
    if (Within(shown.y, 16, 235) && Within(shown.cb, 16, 240) && Within(shown.cr, 16, 240)) {
        return shown;
    }
    return std::nullopt;
}

int StartingPlaneY(const ChromaKeyBounds& range, std::optional<YCbCr> reference) {
    if (reference) {
        return reference->y;
    }
    // Bottom 16 and Top 235 give 251 / 2 = 125.
    return (range.bottom.y + range.top.y) / 2;
}

}  // namespace settings
