#include "app/ProfileFile.h"

#include <windows.h>

#include <atomic>

#include "settings/Utf8.h"
#include "framework/FileHandle.h"
#include "framework/SystemMessage.h"

namespace app {
namespace {

std::string SystemMessage(DWORD error) {
    return settings::ToUtf8(fw::SystemMessage(error));
}

// The folder part of a path as typed, with its last separator: "C:\a\" of
// "C:\a\b.json", "C:" of "C:b.json", "" of "b.json".
std::wstring FolderPart(const std::wstring& path) {
    const std::size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

// A file of this process's own beside `path`, created new: its name is made
// for the purpose (process id and a count), so it is never one of the user's
// files, nor another save's, and it is short whatever the target's name is.
fw::FileHandle CreateTemporaryBeside(const std::wstring& path, std::wstring& temporary) {
    static std::atomic<unsigned> s_count{0};
    const std::wstring folder = FolderPart(path);
    for (int attempt = 0;; ++attempt) {
        temporary = folder + L"~qrt48-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++s_count) + L".tmp";
        fw::FileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        // A name taken (left by a process of an earlier id) is passed over.
        if (file.IsOpen() || ::GetLastError() != ERROR_FILE_EXISTS || attempt == 100) {
            return file;
        }
    }
}

// Replaces `path` with `temporary` in one step. The file at `path` may be
// held open for a moment by another save's replace of it (its handle to the
// file it renamed is still open), or by a virus scanner: such a refusal is
// tried again for a while before it counts.
bool ReplaceWith(const std::wstring& temporary, const std::wstring& path) {
    constexpr int kTries = 40;
    constexpr DWORD kPauseMs = 25;
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(temporary.c_str(), path.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kTries) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(kPauseMs);
    }
}

}  // namespace

ProfileFileRead ReadProfileFile(const std::wstring& path) {
    const std::string name = settings::PrintableUtf8(path);
    // A save may replace the file while it is read: this handle keeps what it opened.
    fw::FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.IsOpen()) {
        return {std::nullopt, name + ": cannot be opened: " + SystemMessage(::GetLastError())};
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size)) {
        return {std::nullopt, name + ": cannot be read: " + SystemMessage(::GetLastError())};
    }
    if (size.QuadPart > static_cast<LONGLONG>(settings::kMaxProfileBytes)) {
        return {std::nullopt, name + ": is " + std::to_string(size.QuadPart) +
                                  " bytes long, far beyond any settings file (at most " +
                                  std::to_string(settings::kMaxProfileBytes) + "); it was not read"};
    }
    // One byte more than allowed, so a file that grew since its size was
    // taken is still caught by settings::ReadProfile.
    std::string text(settings::kMaxProfileBytes + 1, '\0');
    DWORD read = 0;
    if (!::ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr)) {
        return {std::nullopt, name + ": cannot be read: " + SystemMessage(::GetLastError())};
    }
    text.resize(read);
    settings::ProfileReadResult result = settings::ReadProfile(text);
    if (!result.profile) {
        return {std::nullopt, name + ": " + result.error.message};
    }
    return {result.profile, {}};
}

bool WriteProfileFile(const std::wstring& path, const settings::SettingsProfile& profile,
                      std::string& error) {
    const std::string name = settings::PrintableUtf8(path);
    const std::string text = settings::ProfileText(profile);
    std::wstring temporary;
    fw::FileHandle file = CreateTemporaryBeside(path, temporary);
    if (!file.IsOpen()) {
        error = name + ": cannot be written: a new file in its folder cannot be created: " +
                SystemMessage(::GetLastError());
        return false;
    }
    DWORD written = 0;
    const bool complete =
        ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size() && ::FlushFileBuffers(file.Get());
    const DWORD writeError = ::GetLastError();
    if (!file.Close() || !complete) {
        error = name + ": cannot be written: " + SystemMessage(complete ? ::GetLastError() : writeError);
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    // One step: the target is either the old file or the whole new one.
    if (!ReplaceWith(temporary, path)) {
        error = name + ": cannot be replaced: " + SystemMessage(::GetLastError());
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace app
