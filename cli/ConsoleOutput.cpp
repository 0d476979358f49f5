#include "cli/ConsoleOutput.h"

#include <windows.h>

#include <string>

#include "framework/ConsoleWrite.h"
#include "framework/SystemMessage.h"
#include "settings/WideToUtf8.h"

namespace cli {
namespace {

// The first write that failed: its stream and the system's error.
struct Failure {
    DWORD stream = 0;  // 0: none yet
    DWORD error = ERROR_SUCCESS;
};

Failure g_firstFailure;

bool Write(DWORD stream, std::string_view utf8) {
    if (utf8.empty()) {
        return true;
    }
    if (fw::WriteConsoleText(::GetStdHandle(stream), utf8)) {
        return true;
    }
    if (g_firstFailure.stream == 0) {
        g_firstFailure = Failure{stream, ::GetLastError()};
    }
    return false;
}

}  // namespace

bool WriteOut(std::string_view utf8) {
    return Write(STD_OUTPUT_HANDLE, utf8);
}

bool WriteErr(std::string_view utf8) {
    return Write(STD_ERROR_HANDLE, utf8);
}

ExitCode ExitCodeAfterOutput(ExitCode code) {
    if (code != ExitCode::Done || g_firstFailure.stream == 0) {
        return code;
    }
    const char* stream = g_firstFailure.stream == STD_OUTPUT_HANDLE ? "standard output" : "standard error";
    // Whether this reaches anyone or not, the exit code says it.
    WriteErr(std::string("qrt48ctl: ") + stream + " could not be written (" +
             settings::ToUtf8(fw::SystemMessage(g_firstFailure.error)) +
             "): what the command printed is incomplete\n");
    return ExitCode::OutputFailed;
}

}  // namespace cli
