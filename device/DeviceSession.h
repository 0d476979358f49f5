// The one procedure behind every device operation: find the device, pick the
// transport, transfer one block, release what was opened.
#pragma once

#include <cstdint>
#include <functional>

#include "device/portable/VendorApi.h"

// The transfer entry points of the transport chosen by the last session that
// reached its transfer; every session sets both before it transfers.
extern I2CTransferFn g_pfnI2CRead;
extern I2CTransferFn g_pfnI2CWrite;

namespace device {

enum class Direction { Read, Write };

struct SessionRequest {
    Direction direction;
    std::uint8_t index;    // register index
    std::uint16_t length;  // block length; `buffer` holds at least this many bytes
    bool firmwareWait;     // the firmware read waits once more before it starts
};

enum class SessionOutcome {
    NotFound,        // no device on either transport; nothing was transferred
    Transferred,     // the library reported success
    TransferFailed,  // the library reported a failure
};

inline constexpr std::uint32_t kSessionWaitMs = 500;

enum class Transport { None, Scsi, Uvc };

// How one session ended, over which transport, and how many devices its
// search found there. NotFound with devices found means that the device
// asked for (UseDevice) is not among them; otherwise the transport is None.
struct SessionResult {
    SessionOutcome outcome = SessionOutcome::NotFound;
    Transport transport = Transport::None;
    std::uint32_t devices = 0;

    bool Transferred() const { return outcome == SessionOutcome::Transferred; }
    bool operator==(const SessionResult&) const = default;
};

// Which of the devices a search finds the sessions use, from 0, over the
// transport they take: SCSI when its search finds any device, UVC otherwise.
// The first unless a program asks for another (qrt48ctl --device N); the
// tool keeps the first.
void UseDevice(std::uint32_t index);
std::uint32_t UsedDevice();

// Runs one session. `afterTransfer` runs right after the transfer, while the
// transport is still open (the moment the session reports its outcome); on
// NotFound it does not run and COM is already released when this returns.
SessionResult DeviceSession(const SessionRequest& request, std::uint8_t* buffer,
                            const std::function<void(SessionOutcome)>& afterTransfer);

}  // namespace device
