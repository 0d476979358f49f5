// The emulated device's camera as DirectShow lists it, shared by its filter
// DLL (which registers it), devsim (which has it registered) and the tests.
#pragma once

#include <windows.h>

namespace sim {

// The filter DLL, beside devsim.
inline constexpr wchar_t kCameraDll[] = L"qrt48-sim-camera.dll";
inline constexpr wchar_t kCameraName[] = L"QRT48-LMX7 Emulated Camera";
// As the system names the video interface of the device: interface 2 of the
// composite device, its capture category and its reference string.
inline constexpr wchar_t kCameraDevicePath[] =
    L"\\\\?\\usb#vid_3e1f&pid_6c2b&mi_02#7&2d5e1a3c&0&0002#{65e8773d-8f56-11d0-a3b9-00a0c90a3063}\\global";
// The filter's class, which as text is also the name of the device's camera
// among the video input devices (sim/camera/CameraInstance.h).
inline constexpr CLSID kCameraClassId = {
    0x92c992c7, 0x3cdb, 0x4530, {0x89, 0xff, 0x6f, 0x41, 0xfa, 0x64, 0xe5, 0xec}};
inline constexpr wchar_t kCameraClassText[] = L"{92C992C7-3CDB-4530-89FF-6F41FA64E5EC}";

}  // namespace sim
