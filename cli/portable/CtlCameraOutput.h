// What qrt48ctl cameras prints: each camera's name, device path and whether
// it is the QRT48-LMX7's own, one value a line or as one JSON object.
#pragma once

#include <string>
#include <vector>

namespace cli {

struct CameraShown {
    std::wstring name;
    std::wstring path;  // empty for a camera without a device path
    bool device = false;
};

// cameras (how many); camera.N.name, .path, .device for each, N from 1 in the
// order DirectShow lists them. JSON: output_version first, then "cameras", a
// list of objects with name, path and device.
std::string FormatCameras(const std::vector<CameraShown>& cameras, bool json);

}  // namespace cli
