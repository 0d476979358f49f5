#include "device/DeviceSession.h"

#include <windows.h>

#include <string>

#include "device/DeviceTrace.h"
#include "device/HandleListSearch.h"
#include "device/Registers.h"
#include "device/SessionHost.h"
#include "device/SessionWait.h"
#include "device/UsbIdentity.h"
#include "device/VendorCall.h"
#include "device/VendorLibrary.h"
#include "framework/ScopedCom.h"

I2CTransferFn g_pfnI2CRead = nullptr;
I2CTransferFn g_pfnI2CWrite = nullptr;

namespace device {
namespace {

constexpr std::uint8_t kThirdArgument = 1;

std::wstring Describe(const SessionRequest& request) {
    return std::wstring(request.direction == Direction::Read ? L"read" : L"write") + L" of register " +
           HexByte(request.index) + L", " + std::to_wstring(request.length) + L" bytes";
}

// A transport's two transfers and what their signatures say they return.
struct Transfers {
    I2CTransferFn read;
    I2CTransferFn write;
    ReturnKind readReturns;
    ReturnKind writeReturns;
};

SessionResult Transfer(Transport transport, const Transfers& transfers, void* handle,
                       const SessionRequest& request, std::uint8_t* buffer,
                       const std::function<void(SessionOutcome)>& afterTransfer) {
    SessionWait(kSessionWaitMs);
    g_pfnI2CRead = transfers.read;
    g_pfnI2CWrite = transfers.write;
    const bool reading = request.direction == Direction::Read;
    const I2CTransferFn transfer = reading ? g_pfnI2CRead : g_pfnI2CWrite;
    const int status = ReturnedValue(
        reading ? transfers.readReturns : transfers.writeReturns,
        CallVendor(transfer, handle, kSlaveAddress, kThirdArgument, request.index, request.length, buffer));
    Trace(std::wstring(transport == Transport::Scsi ? L"SCSI" : L"UVC") + L" " + Describe(request) +
          L": the library returned " + std::to_wstring(status));
    const SessionOutcome outcome =
        I2CTransferFailed(status) ? SessionOutcome::TransferFailed : SessionOutcome::Transferred;
    if (afterTransfer) {
        afterTransfer(outcome);
    }
    return {outcome, transport};
}

}  // namespace

SessionResult DeviceSession(const SessionRequest& request, std::uint8_t* buffer,
                            const std::function<void(SessionOutcome)>& afterTransfer) {
    const DeviceWait wait;
    if (request.firmwareWait) {
        SessionWait(kSessionWaitMs);
    }

    if (const ScsiLibrary* scsi = LoadScsiLibrary()) {
        // The library's own list, which it may have allocated: never freed,
        // as SCSI handles have no close operation in the vendor library.
        HandleListBuffer list{};
        CallVendor(scsi->findDevices, &list);
        if (void* handle = FirstHandleFound(list, scsi->listLayouts, L"SCSI")) {
            return Transfer(
                Transport::Scsi,
                {scsi->Scsi_I2CM_Read, scsi->Scsi_I2CM_Write, scsi->readReturns, scsi->writeReturns}, handle,
                request, buffer, afterTransfer);
        }
    }

    HandleListBuffer list{};
    const fw::ScopedCom com(COINIT_APARTMENTTHREADED);
    const UvcLibrary* uvc = LoadUvcLibrary();
    void* handle = nullptr;
    if (uvc != nullptr) {
        if (uvc->findDevicesWide != nullptr) {
            CallVendor(uvc->findDevicesWide, &list, kUvcVendorIdWide, kUvcProductIdWide);
        } else {
            CallVendor(uvc->findDevices, &list, kUvcVendorIdText, kUvcProductIdText);
        }
        handle = FirstHandleFound(list, uvc->listLayouts, L"UVC");
    }
    if (handle == nullptr) {
        if (uvc != nullptr && !IsUntouched(list)) {
            CallVendor(uvc->closeDevices, &list);  // whatever it opened, it gets back
        }
        Trace(L"no device over SCSI or UVC: " + Describe(request) + L" not made");
        return {};
    }
    const SessionResult result = Transfer(
        Transport::Uvc, {uvc->UVC_I2CM_Read, uvc->UVC_I2CM_Write, uvc->readReturns, uvc->writeReturns},
        handle, request, buffer, afterTransfer);
    CallVendor(uvc->closeDevices, &list);
    return result;  // COM is uninitialised as `com` goes out of scope, after the close
}

}  // namespace device
