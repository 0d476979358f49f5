#include "device/DeviceSession.h"

#include <windows.h>

#include <string>

#include "device/DeviceTrace.h"
#include "device/HandleListSearch.h"
#include "device/portable/Registers.h"
#include "device/SessionHost.h"
#include "device/SessionWait.h"
#include "device/portable/UsbIdentity.h"
#include "device/VendorCall.h"
#include "device/VendorLibrary.h"
#include "framework/ScopedCom.h"
#include "framework/Utf8ToWide.h"

// Both are null until the first transfer; each transfer sets the pair to the functions of its own
// transport.
I2CTransferFn g_pfnI2CRead = nullptr;
I2CTransferFn g_pfnI2CWrite = nullptr;

namespace device {
namespace {

constexpr std::uint8_t kThirdArgument = 1;

std::uint32_t g_usedDevice = 0;

std::wstring Describe(const SessionRequest& request) {
    return std::wstring(request.direction == Direction::Read ? L"read" : L"write") + L" of register " +
           HexNumber(request.index) + L", " + std::to_wstring(request.length) + L" bytes";
}

// A transport's two transfers.
struct Transfers {
    const TransferEntry& read;
    const TransferEntry& write;
};

// The transfer's result as the registers it comes back in: RAX on x64,
// EDX:EAX on x86. A function declared to return 64 bits is called as one, so
// that none of its result is cut off; any other as the contract's int, whose
// part of the register is all that the reading looks at.
std::uint64_t CallTransfer(const TransferEntry& transfer, void* handle, const SessionRequest& request,
                           std::uint8_t* buffer) {
    if (ReturnsSixtyFourBits(transfer.returns)) {
        const auto wide = reinterpret_cast<I2CTransfer64Fn>(reinterpret_cast<void*>(transfer.function));
        return static_cast<std::uint64_t>(
            CallVendor(wide, handle, kSlaveAddress, kThirdArgument, request.index, request.length, buffer));
    }
    return static_cast<std::uint32_t>(CallVendor(transfer.function, handle, kSlaveAddress, kThirdArgument,
                                                 request.index, request.length, buffer));
}

SessionResult Transfer(Transport transport, const Transfers& transfers, const HandleFound& found,
                       const SessionRequest& request, std::uint8_t* buffer,
                       const std::function<void(SessionOutcome)>& afterTransfer) {
    void* const handle = found.handle;
    SessionWait(kSessionWaitMs);
    g_pfnI2CRead = transfers.read.function;
    g_pfnI2CWrite = transfers.write.function;
    const TransferEntry& transfer = request.direction == Direction::Read ? transfers.read : transfers.write;
    const ReturnedValue returned =
        ReadReturned(transfer.returns, CallTransfer(transfer, handle, request, buffer));
    Trace(std::wstring(transport == Transport::Scsi ? L"SCSI" : L"UVC") + L" " + Describe(request) +
          L": the library returned " + fw::WideFromUtf8(returned.text) +
          (returned.failed ? L"; a failure" : L""));
    const SessionOutcome outcome =
        returned.failed ? SessionOutcome::TransferFailed : SessionOutcome::Transferred;
    if (afterTransfer) {
        afterTransfer(outcome);
    }
    return {outcome, transport, found.count};
}

}  // namespace

void UseDevice(std::uint32_t index) {
    g_usedDevice = index;
}

std::uint32_t UsedDevice() {
    return g_usedDevice;
}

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
        const HandleFound found = FindHandle(list, scsi->listLayouts, L"SCSI", g_usedDevice);
        if (found.handle != nullptr) {
            return Transfer(Transport::Scsi, {scsi->read, scsi->write}, found, request, buffer,
                            afterTransfer);
        }
        if (found.count > 0) {
            // Found over SCSI, so UVC is not searched, as for the first device.
            Trace(Describe(request) + L" not made");
            return {SessionOutcome::NotFound, Transport::Scsi, found.count};
        }
    }

    HandleListBuffer list{};
    const fw::ScopedCom com(COINIT_APARTMENTTHREADED);
    const UvcLibrary* uvc = LoadUvcLibrary();
    HandleFound found;
    if (uvc != nullptr) {
        if (uvc->findDevicesWide != nullptr) {
            CallVendor(uvc->findDevicesWide, &list, kUvcVendorIdWide, kUvcProductIdWide);
        } else {
            CallVendor(uvc->findDevices, &list, kUvcVendorIdText, kUvcProductIdText);
        }
        found = FindHandle(list, uvc->listLayouts, L"UVC", g_usedDevice);
    }
    if (found.handle == nullptr) {
        if (uvc != nullptr && !IsUntouched(list)) {
            CallVendor(uvc->closeDevices, &list);  // whatever it opened, it gets back
        }
        if (found.count > 0) {
            Trace(Describe(request) + L" not made");
            return {SessionOutcome::NotFound, Transport::Uvc, found.count};
        }
        Trace(L"no device over SCSI or UVC: " + Describe(request) + L" not made");
        return {};
    }
    const SessionResult result =
        Transfer(Transport::Uvc, {uvc->read, uvc->write}, found, request, buffer, afterTransfer);
    CallVendor(uvc->closeDevices, &list);
    return result;  // COM is uninitialised as `com` goes out of scope, after the close
}

}  // namespace device
