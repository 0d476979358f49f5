#include "device/VendorLibrary.h"

#include <utility>

namespace device {

ModuleHandle::ModuleHandle(ModuleHandle&& other) noexcept
    : m_hModule(std::exchange(other.m_hModule, nullptr)) {}

ModuleHandle& ModuleHandle::operator=(ModuleHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        m_hModule = std::exchange(other.m_hModule, nullptr);
    }
    return *this;
}

void ModuleHandle::Reset() {
    if (m_hModule != nullptr) {
        ::FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
}

namespace {

std::wstring g_testFolder;
ModuleHandle g_scsiModule;
ModuleHandle g_uvcModule;
ScsiLibrary g_scsi;
UvcLibrary g_uvc;

HMODULE LoadVendorModule(const wchar_t* name) {
    if (g_testFolder.empty()) {
        // The search is limited to the program's folder and System32: a DLL
        // planted in the current directory is never picked up.
        return ::LoadLibraryExW(name, nullptr,
                                LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    const std::wstring path = g_testFolder + L"\\" + name;
    return ::LoadLibraryExW(path.c_str(), nullptr,
                            LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

template <class Fn>
Fn Export(HMODULE module, const char* name) {
    // GetProcAddress hands back a generic function pointer; the export's real
    // type is fixed by the vendor contract in VendorApi.h.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

const ScsiLibrary* LoadScsiLibrary() {
    if (g_scsiModule.Get() == nullptr) {
        g_scsiModule = ModuleHandle(LoadVendorModule(L"P2pdSCSICommon.dll"));
        if (HMODULE module = g_scsiModule.Get()) {
            g_scsi.GetBridgeCDROMHandle = Export<GetBridgeCDROMHandleFn>(module, "GetBridgeCDROMHandle");
            g_scsi.Scsi_I2CM_Read = Export<I2CTransferFn>(module, "Scsi_I2CM_Read");
            g_scsi.Scsi_I2CM_Write = Export<I2CTransferFn>(module, "Scsi_I2CM_Write");
        }
    }
    return g_scsi.IsComplete() ? &g_scsi : nullptr;
}

const UvcLibrary* LoadUvcLibrary() {
    if (g_uvcModule.Get() == nullptr) {
        g_uvcModule = ModuleHandle(LoadVendorModule(L"P2pdUVCCommon.dll"));
        if (HMODULE module = g_uvcModule.Get()) {
            g_uvc.GetBridgeUVCHandle = Export<GetBridgeUVCHandleFn>(module, "GetBridgeUVCHandle");
            g_uvc.CloseBridgeUVCHandle = Export<CloseBridgeUVCHandleFn>(module, "CloseBridgeUVCHandle");
            g_uvc.UVC_I2CM_Read = Export<I2CTransferFn>(module, "UVC_I2CM_Read");
            g_uvc.UVC_I2CM_Write = Export<I2CTransferFn>(module, "UVC_I2CM_Write");
        }
    }
    return g_uvc.IsComplete() ? &g_uvc : nullptr;
}

void SetVendorLibraryFolderForTests(const std::wstring& folder) {
    g_scsi = {};
    g_uvc = {};
    g_scsiModule.Reset();
    g_uvcModule.Reset();
    g_testFolder = folder;
}

}  // namespace device
