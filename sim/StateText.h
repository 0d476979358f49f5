// The state file's text: one "key: value" per line, unknown or unreadable
// lines ignored, so that a hand-edited, corrupt or truncated file still gives
// a usable device. For example:
//
//   scsi: yes
//   uvc: no
//   second: no
//   fail_next: 0
//   vanish: no
//   open_uvc_handles: 0
//   device0 0x06: 00 00 0a
//   device0 0x11: 00 00 00 00 00 00
//   ...
//   log: scsi enumerate result=1
//   log: scsi read device=0 slave=0x94 third=1 index=0x06 length=3 result=0 bytes=00 00 0a
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/SimState.h"

namespace sim {

std::string FormatState(const State& state);
State ParseState(std::string_view text);

// The inverse of FormatLogEntry; nothing if the line is not one.
std::optional<LogEntry> ParseLogEntry(std::string_view text);

}  // namespace sim
