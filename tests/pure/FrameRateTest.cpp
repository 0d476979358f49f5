// The rate the key preview says it shows a camera's frames at: over the last
// second only, so that a camera that slows down or stops reads as such.
#include "settings/key/FrameRate.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

TEST(FrameRate, FramesAtAnEvenPaceGiveTheirRate) {
    FrameRate rate;
    EXPECT_FALSE(rate.PerSecond(0.0).has_value());
    rate.Shown(10.0);
    EXPECT_FALSE(rate.PerSecond(10.0).has_value()) << "one frame is no rate";
    for (int i = 1; i <= 120; ++i) {
        rate.Shown(10.0 + i / 60.0);
    }
    ASSERT_TRUE(rate.PerSecond(12.0).has_value());
    EXPECT_NEAR(*rate.PerSecond(12.0), 60.0, 1e-6);
    EXPECT_EQ(FrameRateText(*rate.PerSecond(12.0)), "60.0 frames a second");
}

// Only the last second counts: a camera that drops from 60 to 30 frames a
// second reads 30 a second later, and one that stops has no rate at all.
TEST(FrameRate, OnlyTheLastSecondCounts) {
    FrameRate rate;
    double t = 0.0;
    for (int i = 0; i < 120; ++i, t += 1.0 / 60.0) {
        rate.Shown(t);
    }
    double last = t;
    for (int i = 0; i < 31; ++i, t += 1.0 / 30.0) {
        rate.Shown(t);
        last = t;
    }
    ASSERT_TRUE(rate.PerSecond(last).has_value());
    EXPECT_NEAR(*rate.PerSecond(last), 30.0, 0.1);
    EXPECT_EQ(rate.Newest(), last);
    EXPECT_FALSE(rate.PerSecond(last + 1.5).has_value()) << "no frame within the last second";
    rate.Reset();
    EXPECT_FALSE(rate.Newest().has_value());
}

TEST(FrameRate, TheTextHasOneDecimal) {
    EXPECT_EQ(FrameRateText(59.94), "59.9 frames a second");
    EXPECT_EQ(FrameRateText(29.97), "30.0 frames a second");
    EXPECT_EQ(FrameRateText(0.5), "0.5 frames a second");
}

}  // namespace
}  // namespace settings
