// qrt48ctl's standard output and error: UTF-8 text written as whole lines,
// as UTF-16 to a console (which then shows every character whatever its code
// page) and as UTF-8 bytes to a file or pipe.
//
// A write that fails or ends short (a full disk, a closed pipe, no such
// stream at all) is remembered: a script must be able to trust exit code 0,
// so the command then ends with ExitCode::OutputFailed (ExitCodeAfterOutput).
#pragma once

#include <string_view>

#include "cli/portable/CtlHelp.h"

namespace cli {

// Each returns false when the text, or a part of it, was not written.
bool WriteOut(std::string_view utf8);
bool WriteErr(std::string_view utf8);

// The command's exit code once its output is taken into account: `code` when
// every write went through, or when the command failed for its own reason
// (that reason is the one to act on); otherwise OutputFailed, after saying on
// standard error which stream failed, when that stream is still writable.
ExitCode ExitCodeAfterOutput(ExitCode code);

}  // namespace cli
