/*
 * Checks the conversions between the device's register bytes and the settings the pages work with:
 * mode names, chroma key bounds, the background colour and the button mode. Conversions are run in
 * both directions, so a byte read from the device can be written back unchanged. The colour test
 * follows typed R, G, B to the Y, Cb, Cr that is sent and back to the R, G, B it stands for.
 */
#include "settings/SettingsBlocks.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

TEST(SettingsBlocks, ModeNamesAreExactAndReadBack) {
    EXPECT_EQ(ButtonModeNamed("normal"), device::ButtonMode::Normal);
    EXPECT_EQ(ButtonModeNamed("loopback"), device::ButtonMode::Loopback);
    EXPECT_EQ(BackgroundModeNamed("follow"), device::BackgroundMode::FollowChromaKey);
    EXPECT_EQ(BackgroundModeNamed("always"), device::BackgroundMode::AlwaysOn);
    // The list includes "always", a valid background name, because the two sets of names must stay
    // apart. "loopback " with its trailing space shows that the input is not trimmed.
    for (const char* other : {"", "Normal", "LOOPBACK", "loopback ", "always", "0", "1"}) {
        EXPECT_FALSE(ButtonModeNamed(other).has_value()) << other;
    }
    for (const char* other : {"", "Follow", "alway", "normal", "on"}) {
        EXPECT_FALSE(BackgroundModeNamed(other).has_value()) << other;
    }
    EXPECT_EQ(ButtonModeName(device::ButtonMode::Loopback), "loopback");
    EXPECT_EQ(BackgroundModeName(device::BackgroundMode::FollowChromaKey), "follow");
    // Only the two bytes the pages send have names; another byte is not
    // passed off as one of them.
    EXPECT_FALSE(ButtonModeName(static_cast<device::ButtonMode>(0x02)).has_value());
    EXPECT_FALSE(BackgroundModeName(static_cast<device::BackgroundMode>(0xFF)).has_value());
}

TEST(SettingsBlocks, RegisterBytesKeepTheirOrder) {
    const device::ChromaKeyRange bytes{0x10, 0x80, 0x80, 0xEB, 0xF0, 0xF0};
    const ChromaKeyBounds bounds = ChromaKeyFromRegister(bytes);
    // The six bytes are Bottom's Y, Cb, Cr followed by Top's: 0x10, 0x80, 0x80 become 16, 128,
    // 128, and 0xEB, 0xF0, 0xF0 become 235, 240, 240.
    EXPECT_EQ(bounds, (ChromaKeyBounds{{16, 128, 128}, {235, 240, 240}}));
    EXPECT_EQ(ChromaKeyRegister(bounds), bytes);

    EXPECT_EQ(BackgroundRegister(BackgroundColour{device::BackgroundMode::AlwaysOn, {0xEB, 0x80, 0x81}}),
              (device::BackgroundSettings{0x01, 0xEB, 0x80, 0x81}));
    EXPECT_EQ(BackgroundFromRegister({0x00, 0x10, 0x80, 0x80}),
              (BackgroundColour{device::BackgroundMode::FollowChromaKey, {16, 128, 128}}));

    EXPECT_EQ(ButtonModeRegister(device::ButtonMode::Loopback), 0x01);
    EXPECT_EQ(ButtonModeRegister(device::ButtonMode::Normal), 0x00);
    EXPECT_EQ(ButtonModeFromRegister(0x01), device::ButtonMode::Loopback);
    // Any other mode byte is kept as it is, both ways.
    for (const std::uint8_t byte : {0x02, 0x07, 0xFF}) {
        EXPECT_EQ(ButtonModeRegister(ButtonModeFromRegister(byte)), byte);
        const device::BackgroundSettings background{byte, 1, 2, 3};
        EXPECT_EQ(BackgroundRegister(BackgroundFromRegister(background)), background);
    }
}

TEST(SettingsBlocks, ATypedColourIsSentAndHeldAsThePageSendsIt) {
    const BackgroundColour green = BackgroundFromTypedRgb(device::BackgroundMode::AlwaysOn, {0, 255, 0});
    EXPECT_EQ(BackgroundRegister(green), (device::BackgroundSettings{0x01, 173, 42, 26}));
    // Rounding to whole Y, Cb, Cr loses a little: 0, 255, 0 is sent as 173, 42, 26, which converts
    // back to 0, 255, 1.
    EXPECT_EQ(ShownRgb(green), (settings::Rgb{0, 255, 1}));
    EXPECT_EQ(HeldRgb({0, 255, 0}), (settings::Rgb{0, 255, 1}));
    EXPECT_EQ(HeldRgb({100, 150, 200}), (settings::Rgb{100, 150, 200}));
    EXPECT_EQ(HeldRgb({0, 110, 80}), settings::YCbCrToRgb(89, 126, 81));
}

}  // namespace
}  // namespace settings
