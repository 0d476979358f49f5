// devsim's commands, parsed and run in-process so that tests can drive them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sim/DeviceChangeNotice.h"

namespace sim {

// Exit codes of RunDevsim. kDevsimCannotSave: the state file cannot be
// written (for status: cannot be used, which status also prints).
enum DevsimExit : int { kDevsimOk = 0, kDevsimCannotSave = 1, kDevsimBadArguments = 2 };

// The one-line usage that bad arguments print to `err`.
extern const wchar_t kDevsimUsageLine[];

// Runs one devsim command; `args` excludes the program name. Output goes to
// `out`; a bad argument prints the reason and the usage line to `err` and
// returns kDevsimBadArguments without changing anything. plug and unplug call
// `onDeviceChange` after the state is saved.
int RunDevsim(const std::vector<std::wstring>& args, std::wostream& out, std::wostream& err,
              const DeviceChangeHook& onDeviceChange = NotifyRunningTools);

}  // namespace sim
