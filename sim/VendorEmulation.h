// The behaviour of the bridge's I2C libraries against the emulated device,
// shared by the SCSI and the UVC stand-in DLLs. Each call is one locked
// load-change-save of the state file and adds one log entry. A call whose
// state cannot be stored does nothing, as a device that cannot keep its
// settings must not pretend to, and says why in the debugger output. None of
// them throws: nothing may escape into the C caller.
#pragma once

#include <cstdint>

#include "device/portable/VendorApi.h"
#include "sim/SimState.h"

namespace sim {

// Adds the handles of the devices attached over `transport` to the list, laid
// out as the state's `list` says (the plain list never beyond
// kHandleListCapacity). `visible` is false when the library cannot see any
// device whatever is attached (UVC: COM not initialised, other IDs); the call
// is still logged. A null list does nothing but the log entry. Finds nothing
// when the state cannot be stored.
void EnumerateDevices(Transport transport, void* list, bool visible) noexcept;

// Releases the UVC handles in the list and empties it, read in the layout it
// was filled in (whatever the state says by then), or else as a plain list.
void CloseUvcHandles(void* list) noexcept;

struct TransferCall {
    Transport transport;
    Operation direction;  // Operation::Read or Operation::Write
    void* handle;
    std::uint8_t slave;
    std::uint8_t third;
    std::uint32_t index;
    std::uint16_t length;
    std::uint8_t* buffer;
};

// What one transfer did, as a library of each return type answers it: an
// integer one returns `value` (its low part when narrower), a bool one `done`.
struct TransferReply {
    bool done = false;       // the device took the transfer
    std::int64_t value = 0;  // the state's success result when done; a TransferResult otherwise
};

// One register block read or write; kStateNotStored when the state cannot be
// stored (a read then leaves the buffer untouched).
TransferReply TransferBlock(const TransferCall& call) noexcept;

}  // namespace sim
