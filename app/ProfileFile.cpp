/*
 * Reads a settings file into a profile and writes a profile back, turning each failure into UTF-8
 * text that begins with the file's path. ReadProfileFile checks the size before it sets memory
 * aside, then leaves the judgement of the content to settings::ReadProfile. WriteProfileFile hands
 * the finished text to fw::WriteFileReplacing.
 */
#include "app/ProfileFile.h"

#include <windows.h>

#include "framework/FileHandle.h"
#include "framework/FileReplace.h"
#include "framework/SystemMessage.h"
#include "settings/Utf8.h"

namespace app {
namespace {

std::string SystemMessage(DWORD error) {
    return settings::ToUtf8(fw::SystemMessage(error));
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
    // A file of exactly kMaxProfileBytes still passes.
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
    // Cuts off the unused zero bytes, which would otherwise be parsed as part of the text. An
    // empty file goes on to ReadProfile as empty text.
    text.resize(read);
    settings::ProfileReadResult result = settings::ReadProfile(text);
    if (!result.profile) {
        return {std::nullopt, name + ": " + result.error.message};
    }
    return {result.profile, {}};
}

bool WriteProfileFile(const std::wstring& path, const settings::SettingsProfile& profile,
                      std::string& error) {
    // The whole text is built before the call, so no file is touched until it is complete.
    const fw::FileReplaceFailure failure = fw::WriteFileReplacing(path, settings::ProfileText(profile));
    if (failure.Failed()) {
        // Set only on failure; after a success the caller's string is as it was.
        error = settings::PrintableUtf8(path) + ": " + settings::ToUtf8(failure.Description());
        return false;
    }
    return true;
}

}  // namespace app
