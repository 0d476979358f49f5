// What the key preview takes from the page besides the range: whether the
// Reference holds a pick, and the Y the plane opens at.
#include "settings/key/KeyPreviewStart.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

TEST(KeyPreviewStart, OnlyWhatAPickCanGiveIsAReference) {
    const struct {
        YCbCr shown;
        bool picked;
    } cases[] = {
        {{0, 0, 0}, false},       // before the first pick, and after a Read
        {{16, 128, 128}, true},   // black
        {{235, 128, 128}, true},  // white
        {{63, 102, 240}, true},   // red
        {{173, 42, 26}, true},    // green
        {{16, 16, 16}, true},     // the lower clamps
        {{235, 240, 240}, true},  // the upper clamps
        {{15, 128, 128}, false},  // each just outside what the conversion gives
        {{236, 128, 128}, false}, {{100, 15, 128}, false},  {{100, 241, 128}, false},
        {{100, 128, 15}, false},  {{100, 128, 241}, false}, {{-1, 128, 128}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shown.y << ", " << c.shown.cb << ", " << c.shown.cr);
        const std::optional<YCbCr> reference = PickedReference(c.shown);
        ASSERT_EQ(reference.has_value(), c.picked);
        if (reference) {
            EXPECT_EQ(*reference, c.shown);
        }
    }
}

TEST(KeyPreviewStart, ThePlaneStartsAtTheReferenceOrMidwayBetweenBottomAndTop) {
    const ChromaKeyBounds range{{40, 16, 16}, {201, 110, 110}};
    EXPECT_EQ(StartingPlaneY(range, YCbCr{63, 102, 240}), 63);
    EXPECT_EQ(StartingPlaneY(range, std::nullopt), 120);
    // A Bottom above the Top is taken as it stands.
    EXPECT_EQ(StartingPlaneY(ChromaKeyBounds{{200, 0, 0}, {50, 0, 0}}, std::nullopt), 125);
    EXPECT_EQ(StartingPlaneY(ChromaKeyBounds{{255, 0, 0}, {255, 0, 0}}, std::nullopt), 255);
}

}  // namespace
}  // namespace settings
