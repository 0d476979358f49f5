// The device's three settings blocks as named values, the names of the two
// mode choices, and the conversions to and from the register records, read
// the way the pages read them. Shared by the settings file and qrt48ctl.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "device/portable/Registers.h"
#include "settings/ColourConversion.h"

namespace settings {

// The chroma key range: each component a code value from 0 to 255.
struct ChromaKeyBounds {
    YCbCr bottom;
    YCbCr top;
};

// The background block. Only Y, Cb, Cr go to the device; the R, G, B that go
// with them are always YCbCrToRgb of these, as the page shows them after a Read.
struct BackgroundColour {
    device::BackgroundMode mode;
    YCbCr sent;
};

inline bool operator==(const ChromaKeyBounds& a, const ChromaKeyBounds& b) {
    return a.bottom == b.bottom && a.top == b.top;
}

inline bool operator==(const BackgroundColour& a, const BackgroundColour& b) {
    return a.mode == b.mode && a.sent == b.sent;
}

// The blocks' names: as the settings file's keys, which qrt48ctl's command
// line takes too ("chroma", "button", "background"), and in the words of the
// tool's messages ("chroma key", "button", "background colour").
std::string_view BlockKey(device::SettingsBlock block);
std::string_view BlockWords(device::SettingsBlock block);
// The block of a key, exactly as written above.
std::optional<device::SettingsBlock> BlockOfKey(std::string_view key);
// The keys for a message: "chroma, button or background", or with one more
// choice `also` after them, "chroma, button, background or all".
std::string BlockKeyChoices(std::string_view also = {});
// Blocks named one after the other by `name` (BlockKey or BlockWords):
// "chroma key, button"; empty for none.
std::string BlockList(std::span<const device::SettingsBlock> blocks,
                      std::string_view (*name)(device::SettingsBlock));

// The mode names of files and command lines: "normal" and "loopback",
// "follow" and "always". Only the bytes 0x00 and 0x01 have a name; any other
// byte the device may hold has none (nothing), and is written as its number.
std::optional<std::string_view> ButtonModeName(device::ButtonMode mode);
std::optional<std::string_view> BackgroundModeName(device::BackgroundMode mode);

// The mode of a name, exactly as written above (letter case included).
std::optional<device::ButtonMode> ButtonModeNamed(std::string_view name);
std::optional<device::BackgroundMode> BackgroundModeNamed(std::string_view name);

// The names for a message, each in `quote`: "normal or loopback", or with
// quote "\"", "\"follow\" or \"always\"".
std::string ButtonModeChoices(std::string_view quote = {});
std::string BackgroundModeChoices(std::string_view quote = {});

// Register bytes to blocks. A mode is kept as the byte read, named or not:
// a settings file is a backup, and must give back what the device held (the
// pages show any button byte but 0x01 as Normal, any background mode byte
// but 0x00 as Alway On, and send only those two).
ChromaKeyBounds ChromaKeyFromRegister(const device::ChromaKeyRange& bytes);
device::ButtonMode ButtonModeFromRegister(std::uint8_t byte);
BackgroundColour BackgroundFromRegister(const device::BackgroundSettings& bytes);

// The choice a page shows for a mode byte read: the button page selects
// Loopback for 0x01 alone, the background page Follow for 0x00 alone. (Any
// value, a session's negative result included.)
device::ButtonMode ButtonModeShown(int byte);
device::BackgroundMode BackgroundModeShown(int byte);

// Blocks to register bytes: the low eight bits of each component, as the
// pages' Set sends them, and each mode's own byte.
device::ChromaKeyRange ChromaKeyRegister(const ChromaKeyBounds& bounds);
std::uint8_t ButtonModeRegister(device::ButtonMode mode);
device::BackgroundSettings BackgroundRegister(const BackgroundColour& background);

// What the background page sends for a typed colour: RgbToYCbCr of it.
BackgroundColour BackgroundFromTypedRgb(device::BackgroundMode mode, Rgb typed);

// The colour a background block stands for, as the page shows it after a Read.
Rgb ShownRgb(const BackgroundColour& background);

// The colour the device holds after a typed colour is sent: the round trip
// RGB -> YCbCr -> RGB, so (0, 255, 0) comes back as (0, 255, 1).
Rgb HeldRgb(Rgb typed);

}  // namespace settings
