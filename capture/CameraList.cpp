#include "capture/CameraList.h"

#include <oleauto.h>
#include <uuids.h>

#include "framework/ScopedCom.h"
#include "framework/TaskMemory.h"

namespace capture {
namespace {

// A VARIANT's value is the string or object it points to: clearing a copy of
// it frees that as clearing the VARIANT itself would.
void ClearVariant(VARIANT value) {
    ::VariantClear(&value);
}

struct EmptyVariant {
    static VARIANT Empty() noexcept { return VARIANT{}; }  // VT_EMPTY
    static bool Matches(const VARIANT& value) noexcept { return value.vt == VT_EMPTY; }
};

using Variant = fw::UniqueHandle<VARIANT, &ClearVariant, EmptyVariant>;

std::wstring PropertyText(IPropertyBag& bag, const wchar_t* name) {
    Variant value;
    VARIANT* slot = value.Put();
    slot->vt = VT_BSTR;
    if (FAILED(bag.Read(name, slot, nullptr))) {
        return {};
    }
    const VARIANT read = value.Get();
    return read.vt == VT_BSTR && read.bstrVal != nullptr
               ? std::wstring(read.bstrVal, ::SysStringLen(read.bstrVal))
               : std::wstring();
}

std::wstring DisplayName(IMoniker& moniker) {
    fw::ComPtr<IBindCtx> context;
    if (FAILED(::CreateBindCtx(0, context.Put()))) {
        return {};
    }
    fw::TaskMemory<wchar_t> name;
    if (FAILED(moniker.GetDisplayName(context.Get(), nullptr, name.Put())) || !name) {
        return {};
    }
    return std::wstring(name.Get());
}

CameraListing Failure(CameraListing::Outcome outcome, std::wstring message) {
    CameraListing listing;
    listing.outcome = outcome;
    listing.message = std::move(message);
    return listing;
}

}  // namespace

CameraListing ListCamerasHere(const DirectShowModule& directShow,
                              std::vector<fw::ComPtr<IMoniker>>* monikers) {
    fw::ComPtr<ICreateDevEnum> devices;
    HRESULT result = ::CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_ICreateDevEnum, devices.PutVoid());
    if (FAILED(result)) {
        return IsMissingClass(result)
                   ? Failure(CameraListing::Outcome::NoSupport, NoSupportText(L"device enumerator", result))
                   : Failure(CameraListing::Outcome::Failed,
                             L"The cameras could not be listed: " + directShow.ErrorText(result) + L".");
    }
    fw::ComPtr<IEnumMoniker> found;
    result = devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, found.Put(), 0);
    CameraListing listing;
    if (result == S_FALSE || (SUCCEEDED(result) && !found)) {
        return listing;  // no camera at all
    }
    if (FAILED(result)) {
        return Failure(CameraListing::Outcome::Failed,
                       L"The cameras could not be listed: " + directShow.ErrorText(result) + L".");
    }
    fw::ComPtr<IMoniker> moniker;
    while (found->Next(1, moniker.Put(), nullptr) == S_OK && moniker) {
        Camera camera;
        camera.moniker = DisplayName(*moniker.Get());
        fw::ComPtr<IPropertyBag> bag;
        if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid())) && bag) {
            camera.name = PropertyText(*bag.Get(), L"FriendlyName");
            camera.devicePath = PropertyText(*bag.Get(), L"DevicePath");
        }
        listing.cameras.push_back(std::move(camera));
        if (monikers != nullptr) {
            monikers->push_back(std::move(moniker));
        }
    }
    return listing;
}

CameraListing ListCameras() {
    const DirectShowModule directShow;
    if (!directShow.Loaded()) {
        return Failure(CameraListing::Outcome::NoSupport, directShow.Problem());
    }
    const fw::ScopedCom com;
    if (!com.Usable()) {
        return Failure(CameraListing::Outcome::Failed,
                       L"The cameras could not be listed: COM did not start (" +
                           directShow.ErrorText(com.Result()) + L").");
    }
    return ListCamerasHere(directShow);
}

}  // namespace capture
