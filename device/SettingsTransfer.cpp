#include "device/SettingsTransfer.h"

#include "device/DeviceSessions.h"
#include "device/SessionHost.h"

namespace device {
namespace {

SessionResult ReadBlock(SettingsBlock block, SettingsRegisters& registers) {
    // Each block's registers change only when its bytes were transferred.
    const auto keep = [](const auto& read, auto& target) {
        if (read.Transferred()) {
            target = read.bytes;
        }
        return SessionResult(read);
    };
    switch (block) {
        case SettingsBlock::ChromaKey:
            return keep(ReadChromaKeyRegisters(), registers.chromaKey);
        case SettingsBlock::ButtonMode:
            return keep(ReadButtonModeRegister(), registers.buttonMode);
        case SettingsBlock::Background:
            return keep(ReadBackgroundRegisters(), registers.background);
    }
    return {};
}

SessionResult WriteBlock(SettingsBlock block, const SettingsRegisters& registers) {
    switch (block) {
        case SettingsBlock::ChromaKey:
            return WriteChromaKeyRegisters(registers.chromaKey);
        case SettingsBlock::ButtonMode:
            return WriteButtonModeRegister(registers.buttonMode);
        case SettingsBlock::Background:
            return WriteBackgroundRegisters(registers.background);
    }
    return {};
}

// Runs `transfer` on each block until one does not go through.
template <class Transfer>
BlocksOutcome RunBlocks(std::span<const SettingsBlock> blocks, Transfer&& transfer) {
    const DeviceWait wait;  // one wait for the whole run, not one a block
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const SessionResult session = transfer(blocks[i]);
        if (!session.Transferred()) {
            return {session.outcome, blocks[i], blocks.first(i)};
        }
    }
    return {SessionOutcome::Transferred, SettingsBlock::ChromaKey, blocks};
}

}  // namespace

BlocksOutcome ReadSettingsBlocks(SettingsRegisters& registers, std::span<const SettingsBlock> blocks) {
    return RunBlocks(blocks, [&](SettingsBlock block) { return ReadBlock(block, registers); });
}

BlocksOutcome WriteSettingsBlocks(const SettingsRegisters& registers) {
    return RunBlocks(kAllSettingsBlocks, [&](SettingsBlock block) { return WriteBlock(block, registers); });
}

}  // namespace device
