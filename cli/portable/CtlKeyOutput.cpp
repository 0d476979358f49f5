/*
 * Builds the text that key and fit print from the values handed over. Both formatters fill an
 * ordered JSON object, which keeps its keys in the order they were set, and Text turns it into
 * JSON or plain lines at the end; the order of the statements is therefore the order of the
 * output. The json flag goes down to the helpers too, since names and shares are written
 * differently in the two forms.
 */
#include "cli/portable/CtlKeyOutput.h"

#include <nlohmann/json.hpp>

#include "cli/portable/CtlOutput.h"

#include "settings/key/KeyShare.h"
#include "settings/SettingsJson.h"
#include "settings/WideToUtf8.h"

namespace cli {
namespace {

// A name as JSON escapes it, or as a terminal may show it in plain lines.
std::string FileText(const std::wstring& file, bool json) {
    return json ? settings::ToUtf8(file) : settings::PrintableUtf8(file);
}

// A share as a person reads it ("12.50 %"), or as a script does (12.5).
nlohmann::ordered_json Share(std::uint64_t part, std::uint64_t whole, bool json) {
    if (json) {
        return settings::PercentNumber(part, whole);
    }
    return settings::PercentText(part, whole);
}

nlohmann::ordered_json PictureJson(const PictureShown& picture, bool json) {
    nlohmann::ordered_json object;
    // An empty camera name is what marks a picture from a file, so a camera's frame needs its name
    // filled in even when none was typed.
    if (picture.camera.empty()) {
        object["file"] = FileText(picture.file, json);
    } else {
        object["camera"] = FileText(picture.camera, json);
        object["frame"] = picture.frame;
        if (!picture.saved.empty()) {
            object["saved"] = FileText(picture.saved, json);
        }
    }
    object["width"] = picture.width;
    object["height"] = picture.height;
    return object;
}

// One rectangle by its fields, several as a list of [X, Y, W, H]; then what
// the range keys of their pixels.
nlohmann::ordered_json MarksJson(const std::vector<PictureRect>& rects, std::uint64_t pixels,
                                 std::uint64_t keyed, bool json) {
    nlohmann::ordered_json object;
    // Any other count, none included, goes to the list, so a script has to expect both shapes.
    if (rects.size() == 1) {
        object["x"] = rects[0].x;
        object["y"] = rects[0].y;
        object["width"] = rects[0].width;
        object["height"] = rects[0].height;
    } else {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const PictureRect& rect : rects) {
            list.push_back({rect.x, rect.y, rect.width, rect.height});
        }
        object["rectangles"] = list;
    }
    object["pixels"] = pixels;
    object["keyed"] = keyed;
    object["share"] = Share(keyed, pixels, json);
    return object;
}

// dump ends without a line feed, so one is added. It throws on text that is not valid UTF-8, which
// is why names have to pass through FileText first.
std::string Text(const nlohmann::ordered_json& object, bool json) {
    return json ? object.dump(2) + "\n" : settings::PlainLines(object);
}

}  // namespace

std::string FormatKey(const KeyShown& shown, bool json) {
    // Widened before the multiplication: 70000 by 70000 is 4900000000 pixels, which would wrap in
    // 32 bits.
    const std::uint64_t pixels = static_cast<std::uint64_t>(shown.picture.width) * shown.picture.height;
    nlohmann::ordered_json object = OutputDocument(json);
    object["picture"] = PictureJson(shown.picture, json);
    object[settings::keys::kChroma] = settings::ChromaKeyJson(shown.range);
    nlohmann::ordered_json key;
    key["range"] = shown.rangeFromDevice ? "device" : "given";
    key["pixels"] = pixels;
    key["keyed"] = shown.keyedPixels;
    key["share"] = Share(shown.keyedPixels, pixels, json);
    if (!shown.mask.empty()) {
        key["mask"] = FileText(shown.mask, json);
    }
    // This stores a copy: what is set in key afterwards does not reach the output.
    object["key"] = key;
    return Text(object, json);
}

std::string FormatFit(const FitShown& shown, bool json) {
    nlohmann::ordered_json object = OutputDocument(json);
    object["picture"] = PictureJson(shown.picture, json);
    object["selection"] = MarksJson(shown.rects, shown.fit.backdropPixels, shown.fit.backdropKeyed, json);
    // Decides two things together: without a subject, neither its block nor holes_percent is
    // printed.
    const bool keeps = !shown.keeps.empty();
    if (keeps) {
        nlohmann::ordered_json subject =
            MarksJson(shown.keeps, shown.fit.subjectPixels, shown.fit.subjectKeyed, json);
        subject["separable"] = shown.fit.separable;
        object["subject"] = subject;
    }
    nlohmann::ordered_json fit;
    fit["trim_percent"] = shown.options.trimPercent;
    fit["margin"] = shown.options.margin;
    if (keeps) {
        fit["holes_percent"] = shown.options.holesPercent;
    }
    object["fit"] = fit;
    object[settings::keys::kChroma] = settings::ChromaKeyJson(shown.fit.range);
    // Without --set the key is left out, so a script can tell "not asked" from "not written".
    if (shown.set != FitShown::Set::NotAsked) {
        object["set"] = shown.set == FitShown::Set::Written ? "written" : "not written";
    }
    return Text(object, json);
}

}  // namespace cli
