// The test pictures beside the test program, for the tests that decode,
// paste and drop pictures, and their files written whole.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace testing_support
