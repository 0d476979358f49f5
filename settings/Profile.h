// A settings file's content as the program holds it, and what reading one
// gives: the profile, or the first fault found in the file. (The file itself:
// SettingsProfile.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace settings
