// The settings file ("profile"): the device's three settings blocks and the
// firmware version they were read from, as a small JSON document:
//
//   {
//     "format_version": 1,
//     "firmware": 10,
//     "chroma": {"bottom": {"y": 16, "cb": 128, "cr": 128},
//                "top": {"y": 235, "cb": 240, "cr": 240}},
//     "button": {"mode": "normal"},
//     "background": {"mode": "follow", "r": 0, "g": 0, "b": 0, "y": 16, "cb": 128, "cr": 128}
//   }
//
// Every number is a whole number from 0 to 255. The background's y, cb, cr are
// what the device is sent; r, g, b are the colour they stand for and must agree
// with them, so that a hand edit of r, g, b alone is refused instead of being
// silently lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/SettingsBlocks.h"

namespace settings {

inline constexpr int kProfileFormatVersion = 1;

// A file this size is far beyond any settings file (they take under 1 KiB);
// larger ones are refused before they are read.
inline constexpr std::size_t kMaxProfileBytes = 64 * 1024;

struct SettingsProfile {
    std::uint8_t firmware = 0;
    ChromaKeyBounds chromaKey{};
    device::ButtonMode buttonMode = device::ButtonMode::Normal;
    BackgroundColour background{device::BackgroundMode::FollowChromaKey, {16, 128, 128}};
};

inline bool operator==(const SettingsProfile& a, const SettingsProfile& b) {
    return a.firmware == b.firmware && a.chromaKey == b.chromaKey && a.buttonMode == b.buttonMode &&
           a.background == b.background;
}

// The profile of what the device's registers hold, read as the pages read
// them but with each mode byte kept as it is.
SettingsProfile ProfileFromRegisters(std::uint8_t firmware, const device::SettingsRegisters& registers);

// What a load writes: each block as the pages' Set would send it, each mode
// byte as the file gives it.
device::SettingsRegisters RegistersOf(const SettingsProfile& profile);

// The file's text: UTF-8, two-space indents, one value a line, ending in a
// line feed.
std::string ProfileText(const SettingsProfile& profile);

struct ProfileError {
    std::string field;     // the value at fault, as "chroma.bottom.cb"; empty for the file as a whole
    std::size_t line = 0;  // where to look, from 1; 0 when no line applies (an empty file)
    std::string
        message;  // the whole complaint, starting with the line: "line 7: chroma.bottom.cb is 300; ..."
};

struct ProfileReadResult {
    std::optional<SettingsProfile> profile;  // set when the whole file is valid
    ProfileError error;                      // otherwise the first fault found
};

// Checks the whole text before anything of it is used: its size, JSON syntax,
// the format version, every value present, of its type and in its range, no
// key unknown or given twice, and background r, g, b agreeing with y, cb, cr.
// Never throws for any input.
ProfileReadResult ReadProfile(std::string_view text);

}  // namespace settings
