// The seven device sessions as one table for the wait and soak tests: how to
// run each, the pauses it must make, and what it gives and reports for each
// kind of outcome.
#pragma once

#include <cstdint>

#include "device/DeviceSessions.h"
#include "device/ResultMessages.h"

namespace session_kinds {

// What a session returns and writes into the Result box ("" when it writes
// nothing; the caller empties the box first).
struct Expected {
    int result;
    const wchar_t* text;
};

struct SessionKind {
    const char* name;
    int (*run)();                   // the session, its result as a number
    std::uint32_t waitsMs;          // the pauses it makes when it finds the device
    std::uint32_t notFoundWaitsMs;  // ... and when it does not
    Expected found;                 // the device answered
    Expected notFound;              // no device on either transport
    Expected failed;                // found, but the transfer failed
};

inline int RunReadFirmwareVersion() {
    return ReadFirmwareVersion();
}
inline int RunReadChromaKey() {
    return ReadChromaKey() ? 1 : 0;
}
inline int RunWriteChromaKey() {
    WriteChromaKey({0x10, 0x80, 0x80, 0xEB, 0xF0, 0xF0});
    return 0;  // the chroma key write gives no result
}
inline int RunReadButtonMode() {
    return ReadButtonMode();
}
inline int RunWriteButtonMode() {
    return WriteButtonMode(device::ButtonMode::Loopback);
}
inline int RunReadBackgroundSettings() {
    device::BackgroundSettings settings{};
    return ReadBackgroundSettings(settings);
}
inline int RunWriteBackgroundSettings() {
    return WriteBackgroundSettings({device::BackgroundMode::AlwaysOn, 0x10, 0x80, 0x80});
}

// With the emulated device's defaults (firmware 0x0a, registers zero).
// clang-format off
inline constexpr SessionKind kSessionKinds[] = {
    {"ReadFirmwareVersion", RunReadFirmwareVersion, 1000, 500,
     {10, device::kConnectedText}, {-1, device::kDeviceNotFoundLoudText}, {-2, device::kReadFailedText}},
    {"ReadChromaKey", RunReadChromaKey, 500, 0,
     {1, L""}, {0, device::kDeviceNotFoundText}, {0, device::kReadFailedText}},
    {"WriteChromaKey", RunWriteChromaKey, 500, 0,
     {0, device::kWriteOkText}, {0, device::kDeviceNotFoundText}, {0, device::kWriteFailedText}},
    {"ReadButtonMode", RunReadButtonMode, 500, 0,
     {0, L""}, {-1, device::kDeviceNotFoundLoudText}, {-2, device::kReadFailedText}},
    {"WriteButtonMode", RunWriteButtonMode, 500, 0,
     {1, device::kWriteOkText}, {-1, device::kDeviceNotFoundText}, {-1, device::kWriteFailedText}},
    {"ReadBackgroundSettings", RunReadBackgroundSettings, 500, 0,
     {1, device::kReadOkText}, {-1, device::kDeviceNotFoundText}, {-2, device::kReadFailedText}},
    {"WriteBackgroundSettings", RunWriteBackgroundSettings, 500, 0,
     {1, device::kWriteOkText}, {-1, device::kDeviceNotFoundText}, {-1, device::kWriteFailedText}},
};
// clang-format on

// The one session that shows a message box when there is no device.
inline bool ShowsWarningWhenNotFound(const SessionKind& kind) {
    return kind.run == RunReadButtonMode;
}

}  // namespace session_kinds
