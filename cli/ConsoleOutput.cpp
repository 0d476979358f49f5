#include "cli/ConsoleOutput.h"

#include <windows.h>

#include <string>

#include "settings/Utf8.h"
#include "framework/SystemMessage.h"
#include "framework/Utf8Text.h"

namespace cli {
namespace {

// The first write that failed: its stream and the system's error.
struct Failure {
    DWORD stream = 0;  // 0: none yet
    DWORD error = ERROR_SUCCESS;
};

Failure g_firstFailure;

// WriteFile and WriteConsoleW may take a part of the text; the rest is
// written on until all of it is, or a call takes nothing.
template <typename Unit, typename WriteFn>
bool WriteAll(const Unit* text, std::size_t size, WriteFn write) {
    while (size > 0) {
        constexpr std::size_t kLargestCall = 1 << 20;
        const DWORD asked = static_cast<DWORD>(size < kLargestCall ? size : kLargestCall);
        DWORD written = 0;
        if (!write(text, asked, &written)) {
            return false;
        }
        if (written == 0 || written > asked) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        text += written;
        size -= written;
    }
    return true;
}

bool WriteTo(HANDLE handle, std::string_view utf8) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        ::SetLastError(ERROR_INVALID_HANDLE);  // the stream is closed, or was never given
        return false;
    }
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        const std::wstring wide = fw::WideFromUtf8(utf8);
        return WriteAll(wide.data(), wide.size(), [handle](const wchar_t* part, DWORD size, DWORD* written) {
            return ::WriteConsoleW(handle, part, size, written, nullptr) != FALSE;
        });
    }
    return WriteAll(utf8.data(), utf8.size(), [handle](const char* part, DWORD size, DWORD* written) {
        return ::WriteFile(handle, part, size, written, nullptr) != FALSE;
    });
}

bool Write(DWORD stream, std::string_view utf8) {
    if (utf8.empty()) {
        return true;
    }
    if (WriteTo(::GetStdHandle(stream), utf8)) {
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
