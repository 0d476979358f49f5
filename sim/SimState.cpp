/*
 * Keeps the emulated device's state by parsing the state file's text and writing the whole text
 * again. A local LockedStateFile spans each read and write pair, so Update and RecordCall lose no
 * change made by another process that takes the same lock.
 */
#include "sim/SimState.h"

#include <algorithm>
#include <utility>

#include "sim/StateFile.h"
#include "sim/StateFileFormat.h"

namespace sim {
namespace {

State LoadFrom(LockedStateFile& file) {
    return ParseState(file.Read().value_or(std::string()));
}

}  // namespace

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

// A missing file reads as empty text, so `change` then starts from the defaults. A Save made
// inside `change` would be overwritten by the write that follows it.
bool Update(const std::function<void(State&)>& change) {
    LockedStateFile file(StatePath(), LockedStateFile::Access::ReadWrite);
    State state = LoadFrom(file);
    change(state);
    return file.Write(FormatState(state));
}

bool RecordCall(const std::function<LogEntry(State&)>& call) {
    LockedStateFile file(StatePath(), LockedStateFile::Access::ReadWrite);
    if (!file.IsOpen()) {
        return false;
    }
    const std::string before = file.Read().value_or(std::string());
    // The log lines are views into `before`, which must stay alive and unchanged until they are
    // copied into `text`.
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
