// What qrt48ctl tells about itself: its help text, its version, its exit codes
// and how long each command keeps the caller waiting.
#pragma once

#include <chrono>
#include <string>

#include "cli/portable/CtlArguments.h"

namespace cli {

enum class ExitCode : int {
    Done = 0,
    NoDevice = 1,  // also: firmware below 0x0a for set, save and load
    UsageOrBadFile = 2,
    TransferFailed = 3,
    OutputFailed = 4,  // standard output or error could not be written (ConsoleOutput.h)
};

// Every device session waits this long between finding the device and its
// transfer; the firmware read waits twice.
inline constexpr std::chrono::milliseconds kSessionWait{500};
inline constexpr std::chrono::milliseconds kFirmwareReadWait{1000};

// The waits of the sessions a command runs, one after another: the least time
// it takes with a device attached (the libraries' own time comes on top).
// status reads the firmware, and detect that of each device found; get reads its block, or all three; set and
// load read the firmware (the gate) and then write their blocks; save reads the firmware and the three
// blocks; load --dry-run, --help and --version touch no device.
std::chrono::milliseconds LeastDuration(const Command& command);

// The --help text: every command with its arguments and least duration, the
// program's options, the value rule and the exit codes. UTF-8 (ASCII), lines
// ending in '\n'.
std::string HelpText();

// help COMMAND: that command's part of the help text (all of it for a name
// that is none).
std::string CommandHelpText(std::string_view command);

// The --version line: "qrt48ctl VERSION (QRT48-LMX7 Settings Tool)", VERSION the build's.
std::string VersionText();

}  // namespace cli
