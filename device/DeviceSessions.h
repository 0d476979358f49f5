// The seven device sessions. Each one is complete: find the device (SCSI
// first, then UVC), wait, transfer one register block, report in the Result
// box, release what it opened.
//
// A transfer that the library reports as failed is not passed off as success:
// writes report "Write failed" and give their not-found result; reads report
// "Read failed", deliver nothing and return kReadFailed (false for
// ReadChromaKey).
#pragma once

#include <cstdint>

#include "device/Registers.h"

inline constexpr int kDeviceNotFound = -1;
inline constexpr int kReadFailed = -2;

// The firmware version (0 to 255), kDeviceNotFound or kReadFailed.
int ReadFirmwareVersion();
// True when the six bytes are in g_abLastRead.
bool ReadChromaKey();
void WriteChromaKey(const device::ChromaKeyRange& range);
// The byte read (0 to 255), kDeviceNotFound or kReadFailed.
int ReadButtonMode();
// 1 after the transfer, kDeviceNotFound otherwise.
int WriteButtonMode(std::uint8_t mode);
// 1 with `settings` filled, kDeviceNotFound or kReadFailed with it untouched.
int ReadBackgroundSettings(device::BackgroundSettings& settings);
// 1 after the transfer, kDeviceNotFound otherwise.
int WriteBackgroundSettings(const device::BackgroundSettings& settings);
