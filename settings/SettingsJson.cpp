/*
 * Builds JSON objects from the settings blocks and flattens such objects into text. The builders
 * fill an ordered_json, which keeps keys in insertion order, so the order of the assignments is
 * the order of the output. PlainLines walks a finished object depth first and needs no knowledge
 * of the blocks.
 */
#include "settings/SettingsJson.h"

#include <optional>

#include <nlohmann/json.hpp>

namespace settings {
namespace {

nlohmann::ordered_json YCbCrJson(const YCbCr& colour) {
    nlohmann::ordered_json object;
    object[keys::kY] = colour.y;
    object[keys::kCb] = colour.cb;
    object[keys::kCr] = colour.cr;
    return object;
}

// Only objects are descended into; an empty one gives no line. An empty path, as at the top, adds
// no dot, so the path grows from "chroma" to "chroma.bottom" to "chroma.bottom.y".
void AppendPlainLines(const nlohmann::ordered_json& value, const std::string& path, std::string& out) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            AppendPlainLines(member, path.empty() ? key : path + "." + key, out);
        }
        return;
    }
    out += path;
    out += ": ";
    // A string is taken raw because dump() would put it in quotes.
    out += value.is_string() ? value.get_ref<const std::string&>() : value.dump();
    out += '\n';
}

// A mode by its name; a byte without one as its number, so that it is kept.
template <typename Mode>
nlohmann::ordered_json ModeJson(Mode mode, std::optional<std::string_view> (*name)(Mode)) {
    if (const std::optional<std::string_view> named = name(mode)) {
        return std::string(*named);
    }
    return static_cast<int>(mode);
}

}  // namespace

nlohmann::ordered_json ChromaKeyJson(const ChromaKeyBounds& bounds) {
    nlohmann::ordered_json object;
    object[keys::kBottom] = YCbCrJson(bounds.bottom);
    object[keys::kTop] = YCbCrJson(bounds.top);
    return object;
}

nlohmann::ordered_json ButtonJson(device::ButtonMode mode) {
    nlohmann::ordered_json object;
    object[keys::kMode] = ModeJson(mode, ButtonModeName);
    return object;
}

nlohmann::ordered_json BackgroundJson(const BackgroundColour& background) {
    // Derived from the sent components on each call, so r, g, b can't drift from y, cb, cr.
    const Rgb shown = ShownRgb(background);
    nlohmann::ordered_json object;
    object[keys::kMode] = ModeJson(background.mode, BackgroundModeName);
    object[keys::kR] = shown.r;
    object[keys::kG] = shown.g;
    object[keys::kB] = shown.b;
    object[keys::kY] = background.sent.y;
    object[keys::kCb] = background.sent.cb;
    object[keys::kCr] = background.sent.cr;
    return object;
}

std::string PlainLines(const nlohmann::ordered_json& object) {
    std::string out;
    AppendPlainLines(object, "", out);
    return out;
}

}  // namespace settings
