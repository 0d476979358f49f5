// The emulated QRT48-LMX7 that stands in for the device and its bridge's I2C
// libraries during development and tests. Its whole state lives in one small
// text file, so the two libraries (loaded by the tool or by the tests), devsim
// and the tests all see one device, and it keeps its settings between runs.
//
// Every function here takes the file's named mutex for its whole run, so calls
// from several processes and threads never see each other's half-done work.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sim/DeviceState.h"

namespace sim {

// What is wrong with the state file, as `devsim status` tells it.
struct StateFileReport {
    std::wstring problem;                  // why it cannot be used; empty when it can (StateFileProblem)
    std::vector<std::size_t> unreadLines;  // the lines it could not read; the first line is 1
};

// The state in the file; defaults for a missing file and for each missing or
// unreadable line. `report`, when given, says what was wrong with the file.
State Load(StateFileReport* report = nullptr);
// Replaces the file. False if it cannot be written.
bool Save(const State& state);
// Back to defaults: one device over SCSI, firmware 0x0a, registers zero, no
// faults, empty log.
bool Reset();
// Load, change and save as one step under the lock. False if it cannot be written.
bool Update(const std::function<void(State&)>& change);
// One call of a stand-in library, as one step under the lock: `call` changes
// the state (given without its log, which the libraries never read back) and
// returns the call's log entry, which is added to the log as the file holds
// it. When the file cannot be written, `call` does not run and nothing
// changes; false then, and when the save fails.
bool RecordCall(const std::function<LogEntry(State&)>& call);
bool ClearLog();

}  // namespace sim
