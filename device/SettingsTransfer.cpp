#include "device/SettingsTransfer.h"

#include "device/DeviceSessions.h"

namespace device {
namespace {

void ReadBlock(SettingsBlock block, SettingsRegisters& registers) {
    switch (block) {
        case SettingsBlock::ChromaKey:
            if (ReadChromaKey()) {
                registers.chromaKey = g_abLastRead;
            }
            return;
        case SettingsBlock::ButtonMode:
            if (const int mode = ReadButtonMode(); mode >= 0) {
                registers.buttonMode = static_cast<std::uint8_t>(mode);
            }
            return;
        case SettingsBlock::Background:
            ReadBackgroundSettings(registers.background);
            return;
    }
}

void WriteBlock(SettingsBlock block, const SettingsRegisters& registers) {
    switch (block) {
        case SettingsBlock::ChromaKey:
            WriteChromaKey(registers.chromaKey);
            return;
        case SettingsBlock::ButtonMode:
            WriteButtonMode(registers.buttonMode);
            return;
        case SettingsBlock::Background:
            WriteBackgroundSettings(registers.background);
            return;
    }
}

// Runs `transfer` on each block until one does not go through. Every session
// records how it ended, which is what is judged here: the sessions' own
// results tell "not found" and "failed" apart only for some of them.
template <class Transfer>
BlocksOutcome RunBlocks(std::span<const SettingsBlock> blocks, Transfer&& transfer) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        transfer(blocks[i]);
        const SessionOutcome outcome = LastSession().outcome;
        if (outcome != SessionOutcome::Transferred) {
            return {outcome, blocks[i], blocks.first(i)};
        }
    }
    return {SessionOutcome::Transferred, SettingsBlock::ChromaKey, blocks};
}

}  // namespace

BlocksOutcome ReadSettingsBlocks(SettingsRegisters& registers, std::span<const SettingsBlock> blocks) {
    return RunBlocks(blocks, [&](SettingsBlock block) { ReadBlock(block, registers); });
}

BlocksOutcome WriteSettingsBlocks(const SettingsRegisters& registers) {
    return RunBlocks(kAllSettingsBlocks, [&](SettingsBlock block) { WriteBlock(block, registers); });
}

}  // namespace device
