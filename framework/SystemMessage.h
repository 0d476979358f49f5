// The system's own words for an error code (a Win32 error or an HRESULT),
// without the line end they come with.
#pragma once

#include <windows.h>

#include <string>

namespace fw {

// "Access denied" for ERROR_ACCESS_DENIED: without the line end and the full
// stop the system ends its text with, so that a message can go on after it.
// "error 0x8007000E" and the like when the system has no text for the code.
inline std::wstring SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message;
    if (length > 0) {
        message.assign(text, length);
    } else {
        message = L"error 0x";
        for (int shift = 28; shift >= 0; shift -= 4) {
            message.push_back(L"0123456789ABCDEF"[(error >> shift) & 0xF]);
        }
    }
    if (text != nullptr) {
        ::LocalFree(text);
    }
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return message;
}

}  // namespace fw
