// Carries out one qrt48ctl command against the device, through the same
// sessions as the settings tool: the same libraries, the same SCSI-then-UVC
// choice and the same waits. Writes its findings to standard output and its
// complaints to standard error.
#pragma once

#include "cli/portable/CtlArguments.h"
#include "cli/portable/CtlHelp.h"

namespace cli {

ExitCode RunCommand(const Command& command);

}  // namespace cli
