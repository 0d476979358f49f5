// Where the in-process tests and the benchmark find and keep their files:
// the folder of their own EXE, beside which the program's libraries and tools
// are built, and an emulated device state file of the process's own, so that
// the developer's device state in bin/ is left alone.
#pragma once

#include <windows.h>

#include <string>

#include "framework/ModulePath.h"

namespace testing_support {

// The folder of this process's EXE, without a trailing separator.
inline std::wstring ExeFolder() {
    return fw::ModuleFolder(nullptr);
}

// A state file for this process alone in the temp folder, e.g.
// qrt48_test_state_1234.txt for the kind "test".
inline std::wstring TempStatePath(const std::wstring& kind) {
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder) + L"qrt48_" + kind + L"_state_" + std::to_wstring(::GetCurrentProcessId()) +
           L".txt";
}

}  // namespace testing_support
