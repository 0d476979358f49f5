/*
 * Keeps the emulated device's state in a text file and maps register indexes to blocks. Each
 * access opens a LockedStateFile that lives until the function returns, so Update and RecordCall
 * read, change and write within one lock. Update parses and rewrites the whole state, log
 * included, while RecordCall parses only the settings and carries the log over as text lines.
 */
#include "sim/SimState.h"

#include <algorithm>
#include <utility>

#include "sim/StateFile.h"
#include "sim/StateText.h"

namespace sim {
namespace {

State LoadFrom(LockedStateFile& file) {
    // A file that gives no text is parsed as empty text, which yields the defaults.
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
    // The firmware block stores this marker as its write index, so without the check the marker
    // would find that block.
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
    // No index in kBlocks is both a read and a write index, so the order of the two searches does
    // not matter.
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
    // The non-const overload only picks an array, and its result is returned as read-only bytes,
    // so casting const away changes nothing.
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
    // Comparing with ListFillName keeps one spelling for both directions; a new layout must also
    // be added to kListFills to be recognised.
    for (const ListFill fill : kListFills) {
        if (text == ListFillName(fill)) {
            return fill;
        }
    }
    return std::nullopt;
}

void AppendLog(State& state, LogEntry entry) {
    if (state.log.size() >= kLogCapacity) {
        // Makes room for one more: at 100 entries it erases 100 - 100 + 1 = 1, and the push brings
        // the log back to 100.
        state.log.erase(state.log.begin(), state.log.begin() + (state.log.size() - kLogCapacity + 1));
    }
    state.log.push_back(std::move(entry));
}

State Load(StateFileReport* report) {
    const std::wstring path = StatePath();
    LockedStateFile file(path, LockedStateFile::Access::Read);
    if (report == nullptr) {
        return LoadFrom(file);
    }
    report->problem = StateFileProblem(path);
    report->unreadLines.clear();
    return ParseState(file.Read().value_or(std::string()), &report->unreadLines);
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
    // The callback works on a local copy, so it must not keep references to the state after
    // returning.
    change(state);
    return file.Write(FormatState(state));
}

bool RecordCall(const std::function<LogEntry(State&)>& call) {
    LockedStateFile file(StatePath(), LockedStateFile::Access::ReadWrite);
    // Checked before the callback runs, so a call that cannot be recorded has no effect.
    if (!file.IsOpen()) {
        return false;
    }
    const std::string before = file.Read().value_or(std::string());
    SettingsAndLog parsed = ParseSettings(before);
    const LogEntry entry = call(parsed.settings);
    std::string text = FormatState(parsed.settings);
    // The newest lines of the log as it stands, leaving room for this call's.
    const std::size_t kept = std::min(parsed.logLines.size(), kLogCapacity - 1);
    for (std::size_t i = parsed.logLines.size() - kept; i < parsed.logLines.size(); ++i) {
        text.append(parsed.logLines[i]).push_back('\n');
    }
    text += FormatLogLine(entry);
    return file.Write(text);
}

bool ClearLog() {
    return Update([](State& state) { state.log.clear(); });
}

}  // namespace sim
