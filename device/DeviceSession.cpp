#include "device/DeviceSession.h"

#include <windows.h>

#include "device/Registers.h"
#include "device/SessionWait.h"
#include "device/VendorLibrary.h"
#include "framework/ScopedCom.h"

I2CTransferFn g_pfnI2CRead = nullptr;
I2CTransferFn g_pfnI2CWrite = nullptr;

namespace device {
namespace {

// The UVC search texts: vendor 3E1F, product 6C2B, as the library expects them.
constexpr char kVendorIdText[] = "3E1F";
constexpr char kProductIdText[] = "6c2b";
constexpr std::uint8_t kThirdArgument = 1;

bool HasDevice(const HandleList& list) {
    return list.count > 0 && list.handles[0] != nullptr;
}

SessionOutcome Transfer(I2CTransferFn read, I2CTransferFn write, const HandleList& list,
                        const SessionRequest& request, std::uint8_t* buffer,
                        const std::function<void(SessionOutcome)>& afterTransfer) {
    SessionWait(kSessionWaitMs);
    g_pfnI2CRead = read;
    g_pfnI2CWrite = write;
    const I2CTransferFn transfer = request.direction == Direction::Read ? g_pfnI2CRead : g_pfnI2CWrite;
    const int status =
        transfer(list.handles[0], kSlaveAddress, kThirdArgument, request.index, request.length, buffer);
    const SessionOutcome outcome =
        I2CTransferFailed(status) ? SessionOutcome::TransferFailed : SessionOutcome::Transferred;
    if (afterTransfer) {
        afterTransfer(outcome);
    }
    return outcome;
}

}  // namespace

SessionOutcome DeviceSession(const SessionRequest& request, std::uint8_t* buffer,
                             const std::function<void(SessionOutcome)>& afterTransfer) {
    if (request.firmwareWait) {
        SessionWait(kSessionWaitMs);
    }

    HandleList list{};
    if (const ScsiLibrary* scsi = LoadScsiLibrary()) {
        scsi->GetBridgeCDROMHandle(&list);
        if (HasDevice(list)) {
            // SCSI handles have no close operation in the vendor library.
            return Transfer(scsi->Scsi_I2CM_Read, scsi->Scsi_I2CM_Write, list, request, buffer,
                            afterTransfer);
        }
    }

    list = HandleList{};
    const fw::ScopedCom com(COINIT_APARTMENTTHREADED);
    const UvcLibrary* uvc = LoadUvcLibrary();
    if (uvc == nullptr) {
        return SessionOutcome::NotFound;
    }
    uvc->GetBridgeUVCHandle(&list, kVendorIdText, kProductIdText);
    if (!HasDevice(list)) {
        if (list.count != 0) {
            uvc->CloseBridgeUVCHandle(&list);  // whatever the library opened, it gets back
        }
        return SessionOutcome::NotFound;
    }
    const SessionOutcome outcome =
        Transfer(uvc->UVC_I2CM_Read, uvc->UVC_I2CM_Write, list, request, buffer, afterTransfer);
    uvc->CloseBridgeUVCHandle(&list);
    return outcome;  // COM is uninitialised as `com` goes out of scope, after the close
}

}  // namespace device
