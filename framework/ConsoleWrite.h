// Text for a program's standard output or error, as qrt48ctl and devsim write
// it: UTF-16 to a console, which then shows every character whatever its code
// page, and UTF-8 bytes to a file or pipe.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "framework/Utf8ToWide.h"

namespace fw {
namespace console_detail {

// WriteFile and WriteConsoleW may take a part of the text; the rest is
// written on until all of it is, or a call takes nothing.
template <typename Unit, typename WriteFn>
inline bool WriteAll(const Unit* text, std::size_t size, WriteFn write) {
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

}  // namespace console_detail

// Writes all of `utf8` to `handle` (GetStdHandle's); false, with the
// system's last error set, when the handle is missing or a write fails or
// takes nothing.
inline bool WriteConsoleText(HANDLE handle, std::string_view utf8) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        ::SetLastError(ERROR_INVALID_HANDLE);  // the stream is closed, or was never given
        return false;
    }
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        const std::wstring wide = WideFromUtf8(utf8);
        return console_detail::WriteAll(
            wide.data(), wide.size(), [handle](const wchar_t* part, DWORD size, DWORD* written) {
                return ::WriteConsoleW(handle, part, size, written, nullptr) != FALSE;
            });
    }
    return console_detail::WriteAll(utf8.data(), utf8.size(),
                                    [handle](const char* part, DWORD size, DWORD* written) {
                                        return ::WriteFile(handle, part, size, written, nullptr) != FALSE;
                                    });
}

}  // namespace fw
