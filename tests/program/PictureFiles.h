// The test pictures beside the test program, for the tests that decode,
// paste and drop pictures, their files written whole, and a file as a drop
// or a copy hands it over.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/ModulePath.h"
#include "harness/ProcessFiles.h"

namespace testing_support {

inline std::wstring PicturePath(const wchar_t* name) {
    return fw::ModuleFolder(nullptr) + L"\\test-pictures\\" + name;
}

inline void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileBytes(path, bytes)) << "cannot write the test's file";
}

// A global memory block holding `bytes`, as the clipboard and a drop hand them over.
inline HGLOBAL GlobalOf(const void* bytes, std::size_t size) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory != nullptr) {
        std::memcpy(::GlobalLock(memory), bytes, size);
        ::GlobalUnlock(memory);
    }
    return memory;
}

// A file list as Explorer makes it for a drop or a copy.
inline HGLOBAL FileList(const std::wstring& path) {
    std::vector<std::uint8_t> bytes(sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t), 0);
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(bytes.data(), &header, sizeof(header));
    std::memcpy(bytes.data() + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
    return GlobalOf(bytes.data(), bytes.size());
}

}  // namespace testing_support
