#include "framework/FileReplace.h"

#include <atomic>

#include "framework/FileHandle.h"
#include "framework/SystemMessage.h"

namespace fw {
namespace {

// The folder part of a path as typed, with its last separator: "C:\a\" of
// "C:\a\b.json", "C:" of "C:b.json", "" of "b.json".
std::wstring FolderPart(const std::wstring& path) {
    const std::size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

FileHandle CreateTemporaryBeside(const std::wstring& path, std::wstring& temporary) {
    static std::atomic<unsigned> s_count{0};
    const std::wstring folder = FolderPart(path);
    for (int attempt = 0;; ++attempt) {
        temporary = folder + L"~qrt48-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++s_count) + L".tmp";
        FileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        // A name taken (left by a process of an earlier id) is passed over.
        if (file.IsOpen() || ::GetLastError() != ERROR_FILE_EXISTS || attempt == 100) {
            return file;
        }
    }
}

// Replaces `path` with `temporary` in one step. The file at `path` may be
// held open for a moment by another write's replace of it (its handle to the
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

std::wstring FileReplaceFailure::Description() const {
    switch (step) {
        case Step::None:
            break;
        case Step::ReadOnly:
            return L"cannot be replaced: it is read-only";
        case Step::CreateTemporary:
            return L"cannot be written: a new file in its folder cannot be created: " + SystemMessage(error);
        case Step::Write:
            return L"cannot be written: " + SystemMessage(error);
        case Step::Replace:
            return L"cannot be replaced: " + SystemMessage(error);
    }
    return {};
}

FileReplaceFailure WriteFileReplacing(const std::wstring& path, std::string_view bytes) {
    using Step = FileReplaceFailure::Step;
    if (bytes.size() > MAXDWORD) {
        return {Step::Write, ERROR_FILE_TOO_LARGE};
    }
    // Windows refuses to replace a read-only file, but not every system
    // that runs the program does (Wine replaces it and drops the attribute):
    // the attribute is the user's word, so it is checked here.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return {Step::ReadOnly, ERROR_ACCESS_DENIED};
    }
    std::wstring temporary;
    FileHandle file = CreateTemporaryBeside(path, temporary);
    if (!file.IsOpen()) {
        return {Step::CreateTemporary, ::GetLastError()};
    }
    DWORD written = 0;
    const bool complete =
        ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && ::FlushFileBuffers(file.Get());
    const DWORD writeError = complete ? ERROR_SUCCESS : ::GetLastError();
    if (!file.Close() || !complete) {
        const DWORD error = complete ? ::GetLastError() : writeError;
        ::DeleteFileW(temporary.c_str());
        return {Step::Write, error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error};
    }
    // One step: the target is either the old file or the whole new one.
    if (!ReplaceWith(temporary, path)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        return {Step::Replace, error};
    }
    return {};
}

}  // namespace fw
