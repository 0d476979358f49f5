// The emulated camera's DLL: its class factory and its registration as a
// video input device, as regsvr32 calls them (devsim plug --camera and
// devsim unplug run regsvr32 /s on it).
#include <windows.h>
#include <olectl.h>

#include <atomic>
#include <new>
#include <string>

#include "capture/ComObject.h"
#include "framework/ComPtr.h"
#include "framework/ModulePath.h"
#include "framework/ScopedCom.h"
#include "sim/CameraIdentity.h"
#include "sim/camera/CameraFilter.h"
#include "sim/camera/CameraInstance.h"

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
        fw::ComPtr<sim::CameraFilter> filter;
        *filter.Put() = sim::CameraFilter::Create();
        return filter ? filter->QueryInterface(id, object) : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        g_locks += lock ? 1 : -1;
        return S_OK;
    }
};

bool SetText(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    return ::RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

const std::wstring kClassKey = std::wstring(L"CLSID\\") + sim::kCameraClassText;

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
    fw::ComPtr<Factory> factory;
    *factory.Put() = new (std::nothrow) Factory();
    return factory ? factory->QueryInterface(interfaceId, object) : E_OUTOFMEMORY;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return capture::LiveComObjects() == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

// The filter's class, then the filter as a video input device, whose
// instance carries the device path a camera of the device has.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    const std::wstring path = fw::ModulePath(g_module);
    if (path.empty() || !SetText(kClassKey, nullptr, sim::kCameraName) ||
        !SetText(kClassKey + L"\\InprocServer32", nullptr, path) ||
        !SetText(kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Both")) {
        return SELFREG_E_CLASS;
    }
    const fw::ScopedCom com;
    if (!com.Usable()) {
        return SELFREG_E_CLASS;
    }
    return sim::RegisterCameraInstance(sim::kCameraClassText, sim::kCameraName, sim::kCameraDevicePath);
}

// Both undone; a camera that is not registered is no failure.
extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    {
        const fw::ScopedCom com;
        sim::UnregisterCameraInstance(sim::kCameraClassText);
    }
    const LSTATUS status = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}
