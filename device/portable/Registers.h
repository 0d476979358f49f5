// The device's register blocks as the program stores and reads them: each is
// written whole at its write index and read back whole at the next index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace device {

inline constexpr std::uint8_t kSlaveAddress = 0x94;  // 8-bit form of the 7-bit address 0x4A

inline constexpr std::uint8_t kFirmwareReadIndex = 0x06;
inline constexpr std::uint16_t kFirmwareLength = 3;
inline constexpr std::size_t kFirmwareVersionByte = 2;  // of the three read; the others mean nothing known
inline constexpr std::uint8_t kChromaKeyWriteIndex = 0x10;
inline constexpr std::uint8_t kChromaKeyReadIndex = 0x11;
inline constexpr std::uint8_t kButtonModeWriteIndex = 0x12;
inline constexpr std::uint8_t kButtonModeReadIndex = 0x13;
inline constexpr std::uint8_t kBackgroundWriteIndex = 0x14;
inline constexpr std::uint8_t kBackgroundReadIndex = 0x15;

// Bottom Y, Cb, Cr, then Top Y, Cb, Cr; each byte the code value itself.
using ChromaKeyRange = std::array<std::uint8_t, 6>;

// The button behaviour byte. Unscoped inside the namespace, so a mode is its
// byte wherever a byte is sent; written ButtonMode::Loopback.
enum ButtonMode : std::uint8_t {
    Normal = 0x00,    // pressing the same button again keeps the input
    Loopback = 0x01,  // pressing the same button again switches to the other input
};

// Background mode, then Y, Cb, Cr of the dedicated colour.
using BackgroundSettings = std::array<std::uint8_t, 4>;

enum BackgroundMode : std::uint8_t {
    FollowChromaKey = 0x00,
    AlwaysOn = 0x01,
};

// The three settings blocks, as saving and loading all settings take them.
enum class SettingsBlock { ChromaKey, ButtonMode, Background };

// The order in which the blocks are read and written.
inline constexpr std::array<SettingsBlock, 3> kAllSettingsBlocks{
    SettingsBlock::ChromaKey, SettingsBlock::ButtonMode, SettingsBlock::Background};

// What the three blocks' registers hold.
struct SettingsRegisters {
    ChromaKeyRange chromaKey{};
    std::uint8_t buttonMode = 0;
    BackgroundSettings background{};

    bool operator==(const SettingsRegisters&) const = default;
};

}  // namespace device
