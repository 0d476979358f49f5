// The system's own words for an error code, to put inside a sentence of ours.
#pragma once

#include <windows.h>

#include <string>

namespace fw {

// "Access denied" for ERROR_ACCESS_DENIED: without the line end and the full
// stop the system ends its text with, so that a message can go on after it.
// "error N" when the system has no text for the code.
inline std::wstring SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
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
