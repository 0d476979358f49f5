/*
 * Finds the emulated device's register blocks by kind or index, gives access to their bytes, turns
 * list layouts into words and back, and keeps the call log bounded. The block lookups scan kBlocks
 * and return entries of that constant table, so the results stay valid and are not the caller's to
 * free.
 */
#include "sim/DeviceState.h"

#include <utility>

namespace sim {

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
    // The firmware's entry holds kNoWriteIndex, so without this check that value would find a
    // block that cannot be written.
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
    // The cast only reuses the switch above; the span handed out is read-only again.
    return const_cast<DeviceRegisters*>(this)->Bytes(block);
}

const char* ListFillName(ListFill fill) {
    switch (fill) {
        case ListFill::Plain:
            return "plain";
        case ListFill::PtrArray:
            return "cptrarray";
        case ListFill::Vector:
            return "vector";
        case ListFill::DebugVector:
            return "vector-debug";
        case ListFill::Garbage:
            return "garbage";
        case ListFill::InsideList:
            return "inside";
    }
    return "?";
}

std::optional<ListFill> ParseListFill(std::string_view text) {
    // Only a layout listed in kListFills can be parsed, and its word must match exactly, case
    // included.
    for (const ListFill fill : kListFills) {
        if (text == ListFillName(fill)) {
            return fill;
        }
    }
    return std::nullopt;
}

void AppendLog(State& state, LogEntry entry) {
    if (state.log.size() >= kLogCapacity) {
        // Leaves room for the new entry: 100 held drops 1, 130 held drops 31, and the push brings
        // either back to 100.
        state.log.erase(state.log.begin(), state.log.begin() + (state.log.size() - kLogCapacity + 1));
    }
    state.log.push_back(std::move(entry));
}

}  // namespace sim
