/*
 * Adds and removes the camera's entry among the video input devices, in two steps each way.
 * Registering goes through DirectShow's filter mapper first and then writes the device path
 * straight into the instance's registry key. Unregistering asks the mapper, then deletes that key
 * whatever the mapper did.
 */
#include "sim/camera/CameraInstance.h"

#include <strmif.h>
#include <uuids.h>

#include "framework/ComPtr.h"
#include "sim/CameraIdentity.h"

namespace sim {
namespace {

fw::ComPtr<IFilterMapper2> Mapper() {
    fw::ComPtr<IFilterMapper2> mapper;
    if (FAILED(::CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  mapper.PutVoid()))) {
        mapper.Reset();
    }
    return mapper;
}

}  // namespace

// The GUID is CLSID_VideoInputDeviceCategory as text and must stay the category given to the
// mapper, or the device path lands under another key.
std::wstring CameraInstanceKey(const wchar_t* instance) {
    return std::wstring(L"CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance\\") + instance;
}

HRESULT RegisterCameraInstance(const wchar_t* instance, const wchar_t* name, const wchar_t* devicePath) {
    const fw::ComPtr<IFilterMapper2> mapper = Mapper();
    if (!mapper) {
        return REGDB_E_CLASSNOTREG;
    }
    REGPINTYPES types[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NV12}, {&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
    REGFILTERPINS2 pin{};
    pin.dwFlags = REG_PINFLAG_B_OUTPUT;
    pin.cInstances = 1;
    pin.nMediaTypes = 2;
    pin.lpMediaType = types;
    pin.clsPinCategory = &PIN_CATEGORY_CAPTURE;
    REGFILTER2 filter{};
    filter.dwVersion = 2;
    // Keeps the graph builder from picking the camera by itself when it connects pins;
    // applications find it by listing the category.
    filter.dwMerit = MERIT_DO_NOT_USE;
    filter.cPins2 = 1;
    filter.rgPins2 = &pin;
    const HRESULT result = mapper->RegisterFilter(kCameraClassId, name, nullptr,
                                                  &CLSID_VideoInputDeviceCategory, instance, &filter);
    if (FAILED(result)) {
        return result;
    }
    // The device path lies beside the instance's friendly name, where
    // DirectShow's property bag of the camera reads it.
    const std::wstring path = devicePath;
    // The size is in bytes and counts the terminator: a path of 3 characters is written as 8
    // bytes.
    const LSTATUS written =
        ::RegSetKeyValueW(HKEY_CLASSES_ROOT, CameraInstanceKey(instance).c_str(), L"DevicePath", REG_SZ,
                          path.c_str(), static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    return written == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(written);
}

void UnregisterCameraInstance(const wchar_t* instance) {
    if (const fw::ComPtr<IFilterMapper2> mapper = Mapper()) {
        mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, instance, kCameraClassId);
    }
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, CameraInstanceKey(instance).c_str());
}

}  // namespace sim
