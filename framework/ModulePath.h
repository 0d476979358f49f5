// Where a loaded module lives on disk.
#pragma once

#include <windows.h>

#include <string>

namespace fw {

// The full path of `module` (null: the process's EXE); empty when the system
// cannot tell. Paths of any length.
inline std::wstring ModulePath(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The folder of `module`, without a trailing separator; empty when the
// system cannot tell.
inline std::wstring ModuleFolder(HMODULE module) {
    const std::wstring path = ModulePath(module);
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace fw
