// The emulated camera's DLL: its class factory and its registration as a
// video input device, as regsvr32 calls them (devsim plug --camera and
// devsim unplug run regsvr32 /s on it).
#include <windows.h>
#include <olectl.h>
#include <strmif.h>
#include <uuids.h>

#include <atomic>
#include <new>
#include <string>

#include "capture/ComObject.h"
#include "framework/ComPtr.h"
#include "framework/ScopedCom.h"
#include "sim/CameraIdentity.h"
#include "sim/camera/CameraFilter.h"

namespace {

HMODULE g_module = nullptr;
std::atomic<long> g_locks{0};

class Factory final : public capture::CountedObject<IClassFactory> {
public:
    Factory() : CountedObject(IID_IClassFactory) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        sim::CameraFilter* filter = sim::CameraFilter::Create();
        if (filter == nullptr) {
            return E_OUTOFMEMORY;
        }
        const HRESULT result = filter->QueryInterface(id, object);
        filter->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        g_locks += lock ? 1 : -1;
        return S_OK;
    }
};

std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const LSTATUS status =
        ::RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

const std::wstring kClassKey = std::wstring(L"CLSID\\") + sim::kCameraClassText;

fw::ComPtr<IFilterMapper2> Mapper() {
    fw::ComPtr<IFilterMapper2> mapper;
    if (FAILED(::CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  mapper.PutVoid()))) {
        mapper.Reset();
    }
    return mapper;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID id, REFIID interfaceId, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (id != sim::kCameraClassId) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    Factory* factory = new (std::nothrow) Factory();
    if (factory == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT result = factory->QueryInterface(interfaceId, object);
    factory->Release();
    return result;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return capture::LiveComObjects() == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

// The filter's class, then the filter as a video input device, whose
// instance carries the device path a camera of the device has.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    const std::wstring path = ModulePath();
    if (path.empty() || !SetText(HKEY_CLASSES_ROOT, kClassKey, nullptr, sim::kCameraName) ||
        !SetText(HKEY_CLASSES_ROOT, kClassKey + L"\\InprocServer32", nullptr, path) ||
        !SetText(HKEY_CLASSES_ROOT, kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Both")) {
        return SELFREG_E_CLASS;
    }
    const fw::ScopedCom com;
    const fw::ComPtr<IFilterMapper2> mapper = Mapper();
    if (!com.Usable() || !mapper) {
        return SELFREG_E_CLASS;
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
    filter.dwMerit = MERIT_DO_NOT_USE;
    filter.cPins2 = 1;
    filter.rgPins2 = &pin;
    const HRESULT result = mapper->RegisterFilter(sim::kCameraClassId, sim::kCameraName, nullptr,
                                                  &CLSID_VideoInputDeviceCategory, sim::kCameraClassText, &filter);
    if (FAILED(result)) {
        return result;
    }
    return SetText(HKEY_CLASSES_ROOT, sim::kCameraInstanceKey, L"DevicePath", sim::kCameraDevicePath)
               ? S_OK
               : SELFREG_E_CLASS;
}

// Both undone; a camera that is not registered is no failure.
extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    {
        const fw::ScopedCom com;
        const fw::ComPtr<IFilterMapper2> mapper = Mapper();
        if (mapper) {
            mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, sim::kCameraClassText, sim::kCameraClassId);
        }
    }
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, sim::kCameraInstanceKey);
    const LSTATUS status = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}
