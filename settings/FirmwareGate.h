// The firmware the device's settings need: the tool enables its device
// controls, and qrt48ctl writes or saves settings, only from this version on.
#pragma once

namespace settings {

inline constexpr int kMinimumFirmware = 0x0a;

// What the Result box says when a device with older firmware answers.
inline constexpr wchar_t kFirmwareWrongText[] = L"FW version is wrong";

constexpr bool FirmwareTakesSettings(int version) {
    return version >= kMinimumFirmware;
}

}  // namespace settings
