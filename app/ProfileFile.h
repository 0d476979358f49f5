// Settings files on disk: read whole and checked before anything of them is
// used, written so that a failed save never leaves half a file.
#pragma once

#include <optional>
#include <string>

#include "settings/SettingsProfile.h"

namespace app {

struct ProfileFileRead {
    std::optional<settings::SettingsProfile> profile;  // set when the file was read and is valid
    std::string error;  // otherwise what is wrong (UTF-8), with the line where one applies
};

// Reads at most settings::kMaxProfileBytes (a larger file is refused unread) and checks
// the whole text.
ProfileFileRead ReadProfileFile(const std::wstring& path);

// Writes the profile to a new file of this process's own beside `path` (a
// name made for it, "~qrt48-PID-N.tmp", never one of the user's files),
// flushes it, and then replaces `path` with it in one step. False, with
// `error` (UTF-8) set and nothing left behind, when any step fails; an
// existing file at `path` is then untouched.
bool WriteProfileFile(const std::wstring& path, const settings::SettingsProfile& profile, std::string& error);

}  // namespace app
