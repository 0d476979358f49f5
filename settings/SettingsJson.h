// The JSON shape of the settings blocks, shared by the settings file and by
// qrt48ctl's output, so that both name every value the same way:
//
//   "chroma":     {"bottom": {"y": 16, "cb": 128, "cr": 128}, "top": {...}}
//   "button":     {"mode": "normal"}      (a mode byte without a name: its number, "mode": 7)
//   "background": {"mode": "follow", "r": 0, "g": 0, "b": 0, "y": 16, "cb": 128, "cr": 128}
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/SettingsBlocks.h"
#include "settings/SettingsKeys.h"

namespace settings {

// Each block as a JSON object, its keys in the order above.
nlohmann::ordered_json ChromaKeyJson(const ChromaKeyBounds& bounds);
nlohmann::ordered_json ButtonJson(device::ButtonMode mode);
nlohmann::ordered_json BackgroundJson(const BackgroundColour& background);

// An object as text lines of one value each, named by its dotted path:
// "chroma.bottom.y: 16", "button.mode: normal".
std::string PlainLines(const nlohmann::ordered_json& object);

}  // namespace settings
