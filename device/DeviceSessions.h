// The seven device sessions. Each one is complete: find the device (SCSI
// first, then UVC), wait, transfer one register block, report in the Result
// box, release what it opened.
//
// Each comes twice. The functions in `device` give the session's result
// whole: how it ended, over which transport, and for a read the bytes; what
// runs the sessions one after the other (saving and loading all settings,
// qrt48ctl) decides by them. The global ones below give the pages the small
// numbers and the chroma key buffer they have always had, from the same
// sessions.
//
// A transfer that the library reports as failed is not passed off as success:
// writes report "Write failed"; reads report "Read failed" and deliver
// nothing (their global forms return kReadFailed, false for ReadChromaKey;
// the write shims give their not-found result).
#pragma once

#include <cstdint>

#include "device/DeviceSession.h"
#include "device/portable/Registers.h"

namespace device {

// A read session's result: `bytes` are what the device gave when it
// transferred, zeros otherwise.
template <class Bytes>
struct ReadResult : SessionResult {
    Bytes bytes{};
};

using FirmwareBytes = std::array<std::uint8_t, kFirmwareLength>;

// Shows the version ("0x0a") and reports "Connected", or "Device not found!!".
ReadResult<FirmwareBytes> ReadFirmwareRegisters();
// Reports nothing when it transfers; "Device not found" or "Read failed".
ReadResult<ChromaKeyRange> ReadChromaKeyRegisters();
// Without a device, shows the warning before it reports "Device not found!!".
ReadResult<std::uint8_t> ReadButtonModeRegister();
// Reports "Read ok", "Device not found" or "Read failed".
ReadResult<BackgroundSettings> ReadBackgroundRegisters();
// Each write reports "Write ok", "Write failed" or "Device not found".
SessionResult WriteChromaKeyRegisters(const ChromaKeyRange& range);
SessionResult WriteButtonModeRegister(std::uint8_t mode);
SessionResult WriteBackgroundRegisters(const BackgroundSettings& settings);

}  // namespace device

// What the global sessions return besides a byte read: done, no device, or
// found but not read.
inline constexpr int kSessionDone = 1;
inline constexpr int kDeviceNotFound = -1;
inline constexpr int kReadFailed = -2;

// The six bytes of the last chroma key read by ReadChromaKey.
extern device::ChromaKeyRange g_abLastRead;

// The firmware version (0 to 255), kDeviceNotFound or kReadFailed.
int ReadFirmwareVersion();
// True when the six bytes are in g_abLastRead.
bool ReadChromaKey();
void WriteChromaKey(const device::ChromaKeyRange& range);
// The byte read (0 to 255), kDeviceNotFound or kReadFailed.
int ReadButtonMode();
// kSessionDone after the transfer, kDeviceNotFound otherwise.
int WriteButtonMode(std::uint8_t mode);
// kSessionDone with `settings` filled, kDeviceNotFound or kReadFailed with it
// untouched.
int ReadBackgroundSettings(device::BackgroundSettings& settings);
// kSessionDone after the transfer, kDeviceNotFound otherwise.
int WriteBackgroundSettings(const device::BackgroundSettings& settings);
