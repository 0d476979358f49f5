// The test pictures beside the test program, and files read and written
// whole, for the tests that decode, paste and drop pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/ModulePath.h"

namespace testing_support {

inline std::wstring PicturePath(const wchar_t* name) {
    return fw::ModuleFolder(nullptr) + L"\\test-pictures\\" + name;
}

inline std::vector<std::uint8_t> FileBytes(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

inline void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << "cannot write the test's file";
}

}  // namespace testing_support
