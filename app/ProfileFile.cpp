#include "app/ProfileFile.h"

#include <windows.h>

#include "cli/Utf8.h"
#include "framework/FileHandle.h"

namespace app {
namespace {

// "the system's own words for `error`", without the line end it comes with.
std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text != nullptr) {
        ::LocalFree(text);
    }
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return cli::ToUtf8(message);
}

}  // namespace

ProfileFileRead ReadProfileFile(const std::wstring& path) {
    const std::string name = cli::ToUtf8(path);
    fw::FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.IsOpen()) {
        return {std::nullopt, name + ": cannot be opened: " + SystemMessage(::GetLastError())};
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size)) {
        return {std::nullopt, name + ": cannot be read: " + SystemMessage(::GetLastError())};
    }
    if (size.QuadPart > static_cast<LONGLONG>(kMaxProfileBytes)) {
        return {std::nullopt, name + ": is " + std::to_string(size.QuadPart) +
                                  " bytes long, far beyond any settings file (at most " +
                                  std::to_string(kMaxProfileBytes) + "); it was not read"};
    }
    // One byte more than allowed, so a file that grew since its size was
    // taken is still caught by ReadProfile.
    std::string text(kMaxProfileBytes + 1, '\0');
    DWORD read = 0;
    if (!::ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr)) {
        return {std::nullopt, name + ": cannot be read: " + SystemMessage(::GetLastError())};
    }
    text.resize(read);
    ProfileReadResult result = ReadProfile(text);
    if (!result.profile) {
        return {std::nullopt, name + ": " + result.error.message};
    }
    return {result.profile, {}};
}

bool WriteProfileFile(const std::wstring& path, const SettingsProfile& profile, std::string& error) {
    const std::string text = ProfileText(profile);
    const std::wstring partial = path + L".partial";
    fw::FileHandle file(::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        error = cli::ToUtf8(partial) + ": cannot be created: " + SystemMessage(::GetLastError());
        return false;
    }
    DWORD written = 0;
    const bool complete =
        ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size() && ::FlushFileBuffers(file.Get());
    const DWORD writeError = ::GetLastError();
    if (!file.Close() || !complete) {
        error = cli::ToUtf8(partial) +
                ": cannot be written: " + SystemMessage(complete ? ::GetLastError() : writeError);
        ::DeleteFileW(partial.c_str());
        return false;
    }
    if (!::MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = cli::ToUtf8(path) + ": cannot be replaced: " + SystemMessage(::GetLastError());
        ::DeleteFileW(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace app
