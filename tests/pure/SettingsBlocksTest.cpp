#include "app/SettingsBlocks.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(SettingsBlocks, ModeNamesAreExactAndReadBack) {
    EXPECT_EQ(ButtonModeNamed("normal"), Normal);
    EXPECT_EQ(ButtonModeNamed("loopback"), Loopback);
    EXPECT_EQ(BackgroundModeNamed("follow"), FollowChromaKey);
    EXPECT_EQ(BackgroundModeNamed("always"), AlwaysOn);
    for (const char* other : {"", "Normal", "LOOPBACK", "loopback ", "always", "0", "1"}) {
        EXPECT_FALSE(ButtonModeNamed(other).has_value()) << other;
    }
    for (const char* other : {"", "Follow", "alway", "normal", "on"}) {
        EXPECT_FALSE(BackgroundModeNamed(other).has_value()) << other;
    }
    EXPECT_EQ(ButtonModeName(Loopback), "loopback");
    EXPECT_EQ(BackgroundModeName(FollowChromaKey), "follow");
    // Out-of-range values are named as the pages show them.
    EXPECT_EQ(ButtonModeName(static_cast<ButtonMode>(0x02)), "normal");
    EXPECT_EQ(BackgroundModeName(static_cast<BackgroundMode>(0xFF)), "always");
}

TEST(SettingsBlocks, RegisterBytesKeepTheirOrder) {
    const ChromaKeyRange bytes{0x10, 0x80, 0x80, 0xEB, 0xF0, 0xF0};
    const ChromaKeyBounds bounds = ChromaKeyFromRegister(bytes);
    EXPECT_EQ(bounds, (ChromaKeyBounds{{16, 128, 128}, {235, 240, 240}}));
    EXPECT_EQ(ChromaKeyRegister(bounds), bytes);

    EXPECT_EQ(BackgroundRegister(BackgroundColour{AlwaysOn, {0xEB, 0x80, 0x81}}),
              (BackgroundSettings{0x01, 0xEB, 0x80, 0x81}));
    EXPECT_EQ(BackgroundFromRegister({0x00, 0x10, 0x80, 0x80}),
              (BackgroundColour{FollowChromaKey, {16, 128, 128}}));

    EXPECT_EQ(ButtonModeRegister(Loopback), 0x01);
    EXPECT_EQ(ButtonModeRegister(Normal), 0x00);
    EXPECT_EQ(ButtonModeFromRegister(0x01), Loopback);
    EXPECT_EQ(ButtonModeFromRegister(0xFF), Normal);
}

TEST(SettingsBlocks, ATypedColourIsSentAndHeldAsThePageSendsIt) {
    const BackgroundColour green = BackgroundFromTypedRgb(AlwaysOn, {0, 255, 0});
    EXPECT_EQ(BackgroundRegister(green), (BackgroundSettings{0x01, 173, 42, 26}));
    EXPECT_EQ(ShownRgb(green), (chroma::Rgb{0, 255, 1}));
    EXPECT_EQ(HeldRgb({0, 255, 0}), (chroma::Rgb{0, 255, 1}));
    EXPECT_EQ(HeldRgb({100, 150, 200}), (chroma::Rgb{100, 150, 200}));
    EXPECT_EQ(HeldRgb({0, 110, 80}), chroma::YCbCrToRgb(89, 126, 81));
}

}  // namespace
}  // namespace app
