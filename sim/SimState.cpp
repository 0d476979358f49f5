#include "sim/SimState.h"

#include <utility>

#include "sim/StateFile.h"
#include "sim/StateText.h"

namespace sim {
namespace {

State LoadFrom(LockedStateFile& file) {
    return ParseState(file.Read().value_or(std::string()));
}

}  // namespace

const BlockInfo& InfoOf(Block block) {
    for (const BlockInfo& info : kBlocks) {
        if (info.block == block) {
            return info;
        }
    }
    return kBlocks.front();
}

const BlockInfo* FindBlockByReadIndex(std::uint32_t index) {
    for (const BlockInfo& info : kBlocks) {
        if (info.readIndex == index) {
            return &info;
        }
    }
    return nullptr;
}

const BlockInfo* FindBlockByWriteIndex(std::uint32_t index) {
    if (index == kNoWriteIndex) {
        return nullptr;
    }
    for (const BlockInfo& info : kBlocks) {
        if (info.writeIndex == index) {
            return &info;
        }
    }
    return nullptr;
}

const BlockInfo* FindBlock(std::uint32_t index) {
    const BlockInfo* info = FindBlockByReadIndex(index);
    return info != nullptr ? info : FindBlockByWriteIndex(index);
}

std::span<std::uint8_t> DeviceRegisters::Bytes(Block block) {
    switch (block) {
        case Block::Firmware:
            return firmware;
        case Block::ChromaKey:
            return chromaKey;
        case Block::ButtonMode:
            return buttonMode;
        case Block::Background:
            return background;
    }
    return {};
}

std::span<const std::uint8_t> DeviceRegisters::Bytes(Block block) const {
    return const_cast<DeviceRegisters*>(this)->Bytes(block);
}

void AppendLog(State& state, LogEntry entry) {
    if (state.log.size() >= kLogCapacity) {
        state.log.erase(state.log.begin(), state.log.begin() + (state.log.size() - kLogCapacity + 1));
    }
    state.log.push_back(std::move(entry));
}

State Load() {
    LockedStateFile file(StatePath(), LockedStateFile::Access::Read);
    return LoadFrom(file);
}

bool Save(const State& state) {
    LockedStateFile file(StatePath(), LockedStateFile::Access::ReadWrite);
    return file.Write(FormatState(state));
}

bool Reset() {
    return Save(State{});
}

bool Update(const std::function<void(State&)>& change) {
    LockedStateFile file(StatePath(), LockedStateFile::Access::ReadWrite);
    State state = LoadFrom(file);
    change(state);
    return file.Write(FormatState(state));
}

bool ClearLog() {
    return Update([](State& state) { state.log.clear(); });
}

}  // namespace sim
