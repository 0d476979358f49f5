#include "framework/SameFile.h"

#include <windows.h>

#include <optional>

#include "framework/FileHandle.h"

namespace fw {
namespace {

// The path made full as the system makes it; as given when that fails.
std::wstring FullPath(const std::wstring& path) {
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) {
        return path;
    }
    full.resize(length);
    return full;
}

// The volume and the file's index on it, when the file exists.
std::optional<BY_HANDLE_FILE_INFORMATION> Identity(const std::wstring& path) {
    // No access asked for: its attributes only, whoever holds it open.
    const FileHandle file(::CreateFileW(path.c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.IsOpen() || !::GetFileInformationByHandle(file.Get(), &information)) {
        return std::nullopt;
    }
    return information;
}

}  // namespace

bool NamesSameFile(const std::wstring& a, const std::wstring& b) {
    const std::wstring fullA = FullPath(a);
    const std::wstring fullB = FullPath(b);
    if (::CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(),
                               static_cast<int>(fullB.size()), TRUE) == CSTR_EQUAL) {
        return true;
    }
    const std::optional<BY_HANDLE_FILE_INFORMATION> identityA = Identity(a);
    const std::optional<BY_HANDLE_FILE_INFORMATION> identityB = Identity(b);
    return identityA && identityB && identityA->dwVolumeSerialNumber == identityB->dwVolumeSerialNumber &&
           identityA->nFileIndexHigh == identityB->nFileIndexHigh &&
           identityA->nFileIndexLow == identityB->nFileIndexLow;
}

}  // namespace fw
