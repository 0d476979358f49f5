// The emulated camera plugged in and out: its filter DLL, beside devsim,
// registered and unregistered by regsvr32 /s as any camera filter is (without
// /s regsvr32 shows a message box and, with no one to answer it, waits).
#pragma once

#include <string>

namespace sim {

// "" when done; otherwise why not, in a few words. Registering needs the
// rights to write the machine's classes (an administrator's, on Windows).
std::wstring RegisterCamera();
std::wstring UnregisterCamera();

// Whether the camera is registered as a video input device now.
bool CameraRegistered();

}  // namespace sim
