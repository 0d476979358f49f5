/*
 * Formats the device's settings as JSON or as plain lines. Each setting is optional and the caller
 * chooses by filling SettingsShown, so FormatSettings serves a single block as well as a whole
 * profile. FormatBackgroundSet builds on it and adds a note when the typed colour changes on its
 * way into the device's form.
 */
#include "cli/CtlOutput.h"

#include <nlohmann/json.hpp>

#include "app/SettingsJson.h"

namespace cli {
namespace {

std::string Spaced(const chroma::Rgb& c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

}  // namespace

SettingsShown ShownFromProfile(const app::SettingsProfile& profile) {
    return SettingsShown{profile.chromaKey, profile.buttonMode, profile.background};
}

std::string FormatSettings(const SettingsShown& settings, bool json) {
    // Starts as an empty object: a default-made value would be null, and with no setting present
    // the JSON would read null instead of {}.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (settings.chromaKey) {
        object[app::keys::kChroma] = app::ChromaKeyJson(*settings.chromaKey);
    }
    if (settings.buttonMode) {
        object[app::keys::kButton] = app::ButtonJson(*settings.buttonMode);
    }
    if (settings.background) {
        object[app::keys::kBackground] = app::BackgroundJson(*settings.background);
    }
    return json ? object.dump(2) + "\n" : app::PlainLines(object);
}

std::string FormatBackgroundSet(device::BackgroundMode mode, chroma::Rgb typed) {
    SettingsShown shown;
    shown.background = app::BackgroundFromTypedRgb(mode, typed);
    std::string text = FormatSettings(shown, false);
    const chroma::Rgb held = app::ShownRgb(*shown.background);
    // `held` is the typed colour converted to the background block and back. Only a difference
    // between the two adds the note.
    if (!(held == typed)) {
        text += "note: " + Spaced(typed) + " is held by the device as " + Spaced(held) + "\n";
    }
    return text;
}

}  // namespace cli
