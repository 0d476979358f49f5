// UTF-8 text (the settings files' and qrt48ctl's messages) as the UTF-16 that
// Windows' wide functions take.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace fw {

inline std::wstring WideFromUtf8(std::string_view utf8) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    }
    return wide;
}

}  // namespace fw
