// The device's three settings blocks as named values, the names of the two
// mode choices, and the conversions to and from the register records, read
// the way the pages read them. Shared by the settings file and qrt48ctl.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "device/Registers.h"
#include "pages/chroma/ColourConversion.h"

namespace app {

// The chroma key range: each component a code value from 0 to 255.
struct ChromaKeyBounds {
    chroma::YCbCr bottom;
    chroma::YCbCr top;
};

// The background block. Only Y, Cb, Cr go to the device; the R, G, B that go
// with them are always YCbCrToRgb of these, as the page shows them after a Read.
struct BackgroundColour {
    device::BackgroundMode mode;
    chroma::YCbCr sent;
};

inline bool operator==(const ChromaKeyBounds& a, const ChromaKeyBounds& b) {
    return a.bottom == b.bottom && a.top == b.top;
}

inline bool operator==(const BackgroundColour& a, const BackgroundColour& b) {
    return a.mode == b.mode && a.sent == b.sent;
}

// The mode names of files and command lines: "normal" and "loopback",
// "follow" and "always". Any value but Loopback is named "normal" and any but
// FollowChromaKey "always", as the pages select their radio buttons.
std::string_view ButtonModeName(device::ButtonMode mode);
std::string_view BackgroundModeName(device::BackgroundMode mode);

// The mode of a name, exactly as written above (letter case included).
std::optional<device::ButtonMode> ButtonModeNamed(std::string_view name);
std::optional<device::BackgroundMode> BackgroundModeNamed(std::string_view name);

// Register bytes to blocks, as the pages' Read takes them: a button byte of
// 0x01 is Loopback and any other Normal; a background mode byte of 0x00 is
// FollowChromaKey and any other AlwaysOn.
ChromaKeyBounds ChromaKeyFromRegister(const device::ChromaKeyRange& bytes);
device::ButtonMode ButtonModeFromRegister(std::uint8_t byte);
BackgroundColour BackgroundFromRegister(const device::BackgroundSettings& bytes);

// Blocks to register bytes: the low eight bits of each component, as the
// pages' Set sends them.
device::ChromaKeyRange ChromaKeyRegister(const ChromaKeyBounds& bounds);
std::uint8_t ButtonModeRegister(device::ButtonMode mode);
device::BackgroundSettings BackgroundRegister(const BackgroundColour& background);

// What the background page sends for a typed colour: RgbToYCbCr of it.
BackgroundColour BackgroundFromTypedRgb(device::BackgroundMode mode, chroma::Rgb typed);

// The colour a background block stands for, as the page shows it after a Read.
chroma::Rgb ShownRgb(const BackgroundColour& background);

// The colour the device holds after a typed colour is sent: the round trip
// RGB -> YCbCr -> RGB, so (0, 255, 0) comes back as (0, 255, 1).
chroma::Rgb HeldRgb(chroma::Rgb typed);

}  // namespace app
