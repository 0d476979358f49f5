/*
 * Gathers settings blocks into one ordered JSON object and prints it as JSON or as plain lines.
 * OutputDocument starts the object, FormatSettings adds the blocks that are present, and
 * FormatBackgroundSet reuses it for a single block.
 */
#include "cli/portable/CtlOutput.h"

#include <nlohmann/json.hpp>

#include "settings/SettingsJson.h"

namespace cli {
namespace {

std::string Spaced(const settings::Rgb& c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

}  // namespace

nlohmann::ordered_json OutputDocument(bool json) {
    // Made an object outright: a default value is null and would be dumped as null, not as {}, if
    // nothing were added.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (json) {
        object[settings::keys::kOutputVersion] = kOutputVersion;
    }
    return object;
}

SettingsShown ShownFromProfile(const settings::SettingsProfile& profile) {
    // Filled by position, in the order SettingsShown declares its members.
    return SettingsShown{profile.chromaKey, profile.buttonMode, profile.background};
}

std::string FormatSettings(const SettingsShown& settings, bool json) {
    nlohmann::ordered_json object = OutputDocument(json);
    if (settings.chromaKey) {
        object[settings::keys::kChroma] = settings::ChromaKeyJson(*settings.chromaKey);
    }
    if (settings.buttonMode) {
        object[settings::keys::kButton] = settings::ButtonJson(*settings.buttonMode);
    }
    if (settings.background) {
        object[settings::keys::kBackground] = settings::BackgroundJson(*settings.background);
    }
    return json ? object.dump(2) + "\n" : settings::PlainLines(object);
}

std::string FormatBackgroundSet(device::BackgroundMode mode, settings::Rgb typed) {
    SettingsShown shown;
    shown.background = settings::BackgroundFromTypedRgb(mode, typed);
    std::string text = FormatSettings(shown, false);
    const settings::Rgb held = settings::ShownRgb(*shown.background);
    // The typed colour has been turned into the block and read back, so a difference means that
    // the block cannot hold it exactly.
    if (!(held == typed)) {
        text += "note: " + Spaced(typed) + " is held by the device as " + Spaced(held) + "\n";
    }
    return text;
}

}  // namespace cli
