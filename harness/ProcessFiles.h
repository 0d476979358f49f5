// Where the in-process tests and the benchmark find and keep their files:
// the folder of their own EXE, beside which the program's libraries and tools
// are built, and an emulated device state file of the process's own, so that
// the developer's device state in bin/ is left alone; and files read and
// written whole.
#pragma once

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// A file's bytes, all of them; none when it cannot be read.
inline std::vector<std::uint8_t> FileBytes(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// `bytes` as the whole file; false when it cannot be written.
inline bool WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.good();
}

}  // namespace testing_support
