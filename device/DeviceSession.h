// The one procedure behind every device operation: find the device, pick the
// transport, transfer one block, release what was opened.
#pragma once

#include <cstdint>
#include <functional>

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

// How the most recent session ended and over which transport (None when it
// found no device); for callers whose session gives no result of its own,
// such as a command-line program after WriteChromaKey.
struct SessionRecord {
    Transport transport = Transport::None;
    SessionOutcome outcome = SessionOutcome::NotFound;
};
SessionRecord LastSession();

// Runs one session. `afterTransfer` runs right after the transfer, while the
// transport is still open (the moment the session reports its outcome); on
// NotFound it does not run and COM is already released when this returns.
SessionOutcome DeviceSession(const SessionRequest& request, std::uint8_t* buffer,
                             const std::function<void(SessionOutcome)>& afterTransfer);

}  // namespace device
