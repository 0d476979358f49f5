// The emulated camera's filter as a video input device: registered under
// DirectShow's video input category by an instance name, with a friendly
// name and a device path, as the system lists a camera. The filter DLL
// registers the device's camera so; the tests register another camera of the
// same filter beside it.
#pragma once

#include <windows.h>

#include <string>

namespace sim {

// Within an initialised COM apartment. S_OK, or why not.
HRESULT RegisterCameraInstance(const wchar_t* instance, const wchar_t* name, const wchar_t* devicePath);
// Gone, whether it was there or not.
void UnregisterCameraInstance(const wchar_t* instance);

// Where an instance lies below HKEY_CLASSES_ROOT.
std::wstring CameraInstanceKey(const wchar_t* instance);

}  // namespace sim
