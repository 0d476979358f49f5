#include "cli/ConsoleOutput.h"

#include <windows.h>

#include <string>

#include "framework/Utf8Text.h"

namespace cli {
namespace {

void Write(DWORD which, std::string_view utf8) {
    HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || utf8.empty()) {
        return;
    }
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        const std::wstring wide = fw::WideFromUtf8(utf8);
        DWORD written = 0;
        ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    DWORD written = 0;
    ::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

void WriteOut(std::string_view utf8) {
    Write(STD_OUTPUT_HANDLE, utf8);
}

void WriteErr(std::string_view utf8) {
    Write(STD_ERROR_HANDLE, utf8);
}

}  // namespace cli
