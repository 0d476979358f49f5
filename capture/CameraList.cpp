#include "capture/CameraList.h"

#include <oleauto.h>
#include <uuids.h>

#include "framework/ScopedCom.h"

namespace capture {
namespace {

// A VARIANT cleared at scope end.
class Variant {
public:
    Variant() { ::VariantInit(&m_value); }
    ~Variant() { ::VariantClear(&m_value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT* Put() {
        ::VariantClear(&m_value);
        return &m_value;
    }
    std::wstring Text() const {
        return m_value.vt == VT_BSTR && m_value.bstrVal != nullptr
                   ? std::wstring(m_value.bstrVal, ::SysStringLen(m_value.bstrVal))
                   : std::wstring();
    }

private:
    VARIANT m_value;
};

std::wstring PropertyText(IPropertyBag& bag, const wchar_t* name) {
    Variant value;
    VARIANT* slot = value.Put();
    slot->vt = VT_BSTR;
    return SUCCEEDED(bag.Read(name, slot, nullptr)) ? value.Text() : std::wstring();
}

std::wstring DisplayName(IMoniker& moniker) {
    fw::ComPtr<IBindCtx> context;
    if (FAILED(::CreateBindCtx(0, context.Put()))) {
        return {};
    }
    wchar_t* name = nullptr;
    if (FAILED(moniker.GetDisplayName(context.Get(), nullptr, &name)) || name == nullptr) {
        return {};
    }
    std::wstring text(name);
    ::CoTaskMemFree(name);
    return text;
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
