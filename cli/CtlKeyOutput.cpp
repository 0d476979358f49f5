/*
 * Turns the results of key and fit into the text they print. Each formatter builds one ordered
 * JSON object, and Text either dumps it or lays the same object out as plain lines, so both forms
 * carry the same fields in the same order. The json flag is passed down to the file names too,
 * because they are escaped differently in the two forms. Nothing here writes output or touches the
 * device.
 */
#include "cli/CtlKeyOutput.h"

#include <nlohmann/json.hpp>

#include "settings/KeyShare.h"
#include "settings/SettingsJson.h"
#include "settings/Utf8.h"

namespace cli {
namespace {

// A name as JSON escapes it, or as a terminal may show it in plain lines.
std::string FileText(const std::wstring& file, bool json) {
    return json ? settings::ToUtf8(file) : settings::PrintableUtf8(file);
}

nlohmann::ordered_json PictureJson(const PictureShown& picture, bool json) {
    nlohmann::ordered_json object;
    object["file"] = FileText(picture.file, json);
    object["width"] = picture.width;
    object["height"] = picture.height;
    return object;
}

std::string Text(const nlohmann::ordered_json& object, bool json) {
    return json ? object.dump(2) + "\n" : settings::PlainLines(object);
}

}  // namespace

std::string FormatKey(const KeyShown& shown, bool json) {
    // The cast widens the first factor, so the product is computed in 64 bits: a 70000 x 70000
    // picture gives 4,900,000,000, more than 32 bits hold.
    const std::uint64_t pixels = static_cast<std::uint64_t>(shown.picture.width) * shown.picture.height;
    nlohmann::ordered_json object;
    object["picture"] = PictureJson(shown.picture, json);
    object[settings::keys::kChroma] = settings::ChromaKeyJson(shown.range);
    nlohmann::ordered_json key;
    key["range"] = shown.rangeFromDevice ? "device" : "given";
    key["pixels"] = pixels;
    key["keyed"] = shown.keyedPixels;
    key["share"] = settings::PercentText(shown.keyedPixels, pixels);
    // An empty path means no mask was written, and the field is then left out rather than shown
    // empty.
    if (!shown.mask.empty()) {
        key["mask"] = FileText(shown.mask, json);
    }
    object["key"] = key;
    return Text(object, json);
}

std::string FormatFit(const FitShown& shown, bool json) {
    nlohmann::ordered_json object;
    object["picture"] = PictureJson(shown.picture, json);
    nlohmann::ordered_json selection;
    selection["x"] = shown.rect.x;
    selection["y"] = shown.rect.y;
    selection["width"] = shown.rect.width;
    selection["height"] = shown.rect.height;
    selection["pixels"] = shown.fit.pixels;
    object["selection"] = selection;
    nlohmann::ordered_json fit;
    fit["trim_percent"] = shown.options.trimPercent;
    fit["margin"] = shown.options.margin;
    object["fit"] = fit;
    object[settings::keys::kChroma] = settings::ChromaKeyJson(shown.fit.range);
    // NotAsked leaves the field out; a write that was asked for and failed still shows, as "not
    // written" beside the fitted range.
    if (shown.set != FitShown::Set::NotAsked) {
        object["set"] = shown.set == FitShown::Set::Written ? "written" : "not written";
    }
    return Text(object, json);
}

}  // namespace cli
