// The device's three settings blocks read or written one session after the
// other, through the sessions behind the pages' Read and Set (each reports in
// the Result box as a page's Read or Set does): what saving and loading all
// settings take.
#pragma once

#include <span>

#include "device/DeviceSession.h"
#include "device/portable/Registers.h"

namespace device {

// How a run of blocks ended. When not every block was transferred, `failed`
// is the first that was not, `outcome` says whether the device was missing or
// the library failed the transfer, and the blocks before it (Done()) were
// transferred; no block after it was tried.
struct BlocksOutcome {
    SessionOutcome outcome = SessionOutcome::Transferred;
    SettingsBlock failed = SettingsBlock::ChromaKey;
    std::span<const SettingsBlock> done;

    bool AllTransferred() const { return outcome == SessionOutcome::Transferred; }
};

// Reads `blocks`, in the order given, into `registers`; a block that is not
// read leaves its registers as they were.
BlocksOutcome ReadSettingsBlocks(SettingsRegisters& registers,
                                 std::span<const SettingsBlock> blocks = kAllSettingsBlocks);

// Writes the three blocks in kAllSettingsBlocks order.
BlocksOutcome WriteSettingsBlocks(const SettingsRegisters& registers);

}  // namespace device
