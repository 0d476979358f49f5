// The vendor's two I2C libraries, loaded at run time from the program's own
// folder or System32 only, never from the current directory, with their entry
// points under whatever names their build gave them, and the vendor's prefix
// in the list functions' names found among their exports
// (device/ExportLookup.h). A library or an entry point that cannot be found,
// or whose signature does not fit the call, means no device on that
// transport.
#pragma once

#include <windows.h>

#include <string>

#include "device/portable/DecoratedSignature.h"
#include "device/portable/HandleListLayout.h"
#include "device/portable/VendorApi.h"
#include "framework/Module.h"

namespace device {

// A transfer's entry point, typed as the contract's, and what its signature
// says it returns (DeviceSession calls one that returns 64 bits as such).
struct TransferEntry {
    I2CTransferFn function = nullptr;
    ReturnType returns;
    explicit operator bool() const { return function != nullptr; }
};

struct ScsiLibrary {
    ScsiSearchFn findDevices = nullptr;            // Get<prefix>CDROMHandle
    ListLayouts listLayouts = ListLayouts::All();  // what its signature allows
    TransferEntry read;                            // Scsi_I2CM_Read
    TransferEntry write;                           // Scsi_I2CM_Write
    bool IsComplete() const { return findDevices && read && write; }
};

struct UvcLibrary {
    // Get<prefix>UVCHandle: one of the two, as its signature declares the IDs.
    UvcSearchFn findDevices = nullptr;
    UvcSearchWideFn findDevicesWide = nullptr;
    ListLayouts listLayouts = ListLayouts::All();  // what its signature allows
    UvcCloseFn closeDevices = nullptr;             // Close<prefix>UVCHandle, the same prefix
    TransferEntry read;                            // UVC_I2CM_Read
    TransferEntry write;                           // UVC_I2CM_Write
    bool IsComplete() const { return (findDevices || findDevicesWide) && closeDevices && read && write; }
};

// The entry points of each library, or null when it is not complete. A library
// that failed to load is tried again on the next call, so a driver installed
// while the program runs is found; a loaded one stays loaded for the process.
const ScsiLibrary* LoadScsiLibrary();
const UvcLibrary* LoadUvcLibrary();

// Tests only: load the libraries from this folder instead of the program's
// own (empty restores the default), unloading any loaded ones.
void SetVendorLibraryFolderForTests(const std::wstring& folder);

}  // namespace device
