/*
 * Prints the cameras it is given as one JSON object for other programs, or as plain lines for
 * people, numbered from 1 in the order received.
 */
#include "cli/portable/CtlCameraOutput.h"

#include <nlohmann/json.hpp>

#include "cli/portable/CtlOutput.h"
#include "settings/SettingsJson.h"
#include "settings/WideToUtf8.h"

namespace cli {

std::string FormatCameras(const std::vector<CameraShown>& cameras, bool json) {
    if (json) {
        // Started as an array so that no cameras give an empty list; a default value would come
        // out as null.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const CameraShown& camera : cameras) {
            nlohmann::ordered_json entry;
            entry["name"] = settings::ToUtf8(camera.name);
            entry["path"] = settings::ToUtf8(camera.path);
            entry["device"] = camera.device;
            list.push_back(entry);
        }
        nlohmann::ordered_json object = OutputDocument(true);
        object["cameras"] = list;
        return object.dump(2) + "\n";
    }
    // Names and paths come from the system: shown as a terminal may show them.
    nlohmann::ordered_json object;
    object["cameras"] = cameras.size();
    nlohmann::ordered_json each;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        nlohmann::ordered_json entry;
        entry["name"] = settings::PrintableUtf8(cameras[i].name);
        entry["path"] = settings::PrintableUtf8(cameras[i].path);
        entry["device"] = cameras[i].device;
        each[std::to_string(i + 1)] = entry;
    }
    // Without cameras `each` is still null, so it is left out and only the count of 0 is printed.
    if (!cameras.empty()) {
        object["camera"] = each;
    }
    return settings::PlainLines(object);
}

}  // namespace cli
