// The system's own words for an error code (a Win32 error or an HRESULT),
// without the line end they come with.
#pragma once

#include <windows.h>

#include <string>

#include "framework/portable/UniqueHandle.h"

namespace fw {

// "Access denied" for ERROR_ACCESS_DENIED: without the line end and the full
// stop the system ends its text with, so that a message can go on after it.
// "error 0x8007000E" and the like when the system has no text for the code.
inline std::wstring SystemMessage(DWORD error) {
    // FORMAT_MESSAGE_ALLOCATE_BUFFER: the system allocates the text, given
    // back with LocalFree, and takes the address of the pointer in its place.
    UniqueHandle<wchar_t*, &::LocalFree> text;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(text.Put()), 0, nullptr);
    std::wstring message;
    if (length > 0) {
        message.assign(text.Get(), length);
    } else {
        message = L"error 0x";
        for (int shift = 28; shift >= 0; shift -= 4) {
            message.push_back(L"0123456789ABCDEF"[(error >> shift) & 0xF]);
        }
    }
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return message;
}

}  // namespace fw
