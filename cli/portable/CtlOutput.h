// What qrt48ctl prints for the settings it read or is about to write: plain
// text of one value a line, or one JSON object, both named as in a settings
// file (chroma.bottom.y, button.mode, background.r, ...).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/SettingsBlocks.h"
#include "settings/SettingsProfile.h"

namespace cli {

// The first key of every JSON document qrt48ctl prints (get, key, fit and cameras),
// settings::keys::kOutputVersion: it grows when a key changes its meaning or
// goes, not when one is added.
inline constexpr int kOutputVersion = 1;

// A document to fill: empty, or in JSON one that starts with its version.
nlohmann::ordered_json OutputDocument(bool json);

// The blocks a command has at hand; those it did not read stay empty.
struct SettingsShown {
    std::optional<settings::ChromaKeyBounds> chromaKey;
    std::optional<device::ButtonMode> buttonMode;
    std::optional<settings::BackgroundColour> background;
};

// The three blocks of a profile, as load --dry-run shows what it would write.
SettingsShown ShownFromProfile(const settings::SettingsProfile& profile);

// Plain: "chroma.bottom.y: 16" lines, the blocks in the order chroma, button,
// background. JSON: {"output_version": 1, "chroma": {...}, "button": {...},
// "background": {...}}, two-space indents. Either ends in a line feed.
std::string FormatSettings(const SettingsShown& settings, bool json);

// What set background prints: the block as it will be sent (the colour it
// stands for and its Y, Cb, Cr), then, when the device will hold another
// colour than the one typed, a line that says so:
// "note: 0 255 0 is held by the device as 0 255 1".
std::string FormatBackgroundSet(device::BackgroundMode mode, settings::Rgb typed);

}  // namespace cli
