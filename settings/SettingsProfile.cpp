/*
 * Converts the device's settings between register blocks, a SettingsProfile and the JSON text of a
 * settings file. Saving goes through ProfileFromRegisters and then ProfileText; loading goes
 * through ReadProfile and then RegistersOf. ReadProfile runs its checks from cheapest to deepest,
 * and the first one that fails decides the error the caller gets. No state is kept between calls.
 */
#include "settings/SettingsProfile.h"

#include <nlohmann/json.hpp>

#include "settings/JsonWithLines.h"
#include "settings/MessageForm.h"
#include "settings/ProfileChecks.h"
#include "settings/SettingsJson.h"

namespace settings {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

ProfileReadResult Refused(std::size_t line, std::string field, std::string message) {
    ProfileReadResult result;
    result.error.line = line;
    result.error.field = std::move(field);
    result.error.message = AtLine(line, std::move(message));
    return result;
}

// A byte order mark followed only by JSON's four blank characters still counts as empty, so such a
// file gets the plain message instead of a syntax error.
bool HoldsNothing(std::string_view text) {
    if (text.starts_with(kUtf8ByteOrderMark)) {
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

SettingsProfile ProfileFromRegisters(std::uint8_t firmware, const device::SettingsRegisters& registers) {
    SettingsProfile profile;
    profile.firmware = firmware;
    profile.chromaKey = ChromaKeyFromRegister(registers.chromaKey);
    profile.buttonMode = ButtonModeFromRegister(registers.buttonMode);
    profile.background = BackgroundFromRegister(registers.background);
    return profile;
}

device::SettingsRegisters RegistersOf(const SettingsProfile& profile) {
    return device::SettingsRegisters{ChromaKeyRegister(profile.chromaKey),
                                     ButtonModeRegister(profile.buttonMode),
                                     BackgroundRegister(profile.background)};
}

std::string ProfileText(const SettingsProfile& profile) {
    // An ordered_json keeps keys as they are inserted, so the order of these assignments is the
    // order in the file.
    nlohmann::ordered_json file;
    file[keys::kFormatVersion] = kProfileFormatVersion;
    file[keys::kFirmware] = profile.firmware;
    file[keys::kChroma] = ChromaKeyJson(profile.chromaKey);
    file[keys::kButton] = ButtonJson(profile.buttonMode);
    file[keys::kBackground] = BackgroundJson(profile.background);
    return file.dump(2) + "\n";
}

ProfileReadResult ReadProfile(std::string_view text) {
    // Comes first, so that an oversized text is neither scanned nor parsed.
    if (text.size() > kMaxProfileBytes) {
        return Refused(0, "",
                       "the file is " + std::to_string(text.size()) +
                           " bytes, more than a settings file can be (" + std::to_string(kMaxProfileBytes) +
                           " bytes at most); is it the right file?");
    }
    if (HoldsNothing(text)) {
        return Refused(0, "", "the file is empty; it holds no settings");
    }
    JsonReadResult json = ReadJsonWithLines(text);
    if (!json.json) {
        // A failure tied to a named field keeps the reader's own message; only one without a field
        // is worded as invalid JSON, with its column.
        if (!json.field.empty()) {
            return Refused(json.line, std::move(json.field), std::move(json.message));
        }
        ProfileReadResult result;
        result.error.line = json.line;
        result.error.message = AtLine(json.line, "the file is not valid JSON: " + json.message, json.column);
        return result;
    }
    return CheckProfileDocument(*json.json);
}

}  // namespace settings
