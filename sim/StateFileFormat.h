// The state file's text: one "key: value" per line, unknown or unreadable
// lines ignored (and counted), so that a hand-edited, corrupt or truncated file
// still gives a usable device. The log comes last. For example:
//
//   scsi: yes
//   uvc: no
//   second: no
//   fail_next: 0
//   vanish: no
//   open_uvc_handles: 0
//   list: plain
//   device0 0x06: 00 00 0a
//   device0 0x11: 00 00 00 00 00 00
//   ...
//   log: scsi enumerate result=1
//   log: scsi read device=0 slave=0x94 third=1 index=0x06 length=3 result=0 bytes=00 00 0a
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/DeviceState.h"

namespace sim {

// One line of text, as the state file and `devsim log` show it, e.g.
// "scsi read device=0 slave=0x94 third=1 index=0x06 length=3 result=0 bytes=00 00 0a".
std::string FormatLogEntry(const LogEntry& entry);

std::string FormatState(const State& state);
// The whole state, log included. The numbers of the lines it could not read
// (the first line is 1) go to `unreadLines` when given.
State ParseState(std::string_view text, std::vector<std::size_t>* unreadLines = nullptr);

// The state without its log, and the log's lines as the text holds them,
// oldest first: what the stand-in libraries need, as they only ever add to
// the log and never read it back.
struct SettingsAndLog {
    State settings;  // its log is empty
    std::vector<std::string_view> logLines;
};
SettingsAndLog ParseSettings(std::string_view text);
// "log: " and the entry, as FormatState writes each line of the log.
std::string FormatLogLine(const LogEntry& entry);

// The inverse of FormatLogEntry; nothing if the line is not one.
std::optional<LogEntry> ParseLogEntry(std::string_view text);

}  // namespace sim
