// qrt48ctl: the QRT48-LMX7's settings from the command line (qrt48ctl --help).
#include <windows.h>

#include <string>

#include "cli/ConsoleOutput.h"
#include "cli/portable/CtlArguments.h"
#include "cli/CtlRun.h"

int wmain(int argc, wchar_t** argv) {
    // As the tool: the vendor's libraries and what they load come only from
    // the program's folder and System32.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    const cli::ArgumentsResult arguments = cli::ParseCtlArguments(argc, argv);
    cli::ExitCode code = cli::ExitCode::UsageOrBadFile;
    if (arguments.command) {
        code = cli::RunCommand(*arguments.command);
    } else {
        cli::WriteErr("qrt48ctl: " + arguments.usageError + "\n");
    }
    return static_cast<int>(cli::ExitCodeAfterOutput(code));
}
