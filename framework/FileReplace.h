// Writing a whole file so that a failed write never leaves half a file: the
// bytes go to a new file of this process's own beside the target, which then
// replaces the target in one step.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace fw {

struct FileReplaceFailure {
    enum class Step { None, ReadOnly, CreateTemporary, Write, Replace };
    Step step = Step::None;
    DWORD error = 0;  // the system's error code of the step that failed

    bool Failed() const { return step != Step::None; }
    // What went wrong, to follow the file's name in a sentence: "cannot be
    // replaced: it is read-only", "cannot be written: a new file in its
    // folder cannot be created: Access denied", "cannot be written: ...",
    // "cannot be replaced: ...".
    std::wstring Description() const;
};

// Writes `bytes` to a new file beside `path` under a name made for it
// ("~qrt48-PID-N.tmp", never one of the user's files, nor another write's,
// and short whatever the target's name is), flushes it, and replaces `path`
// with it. A read-only file at `path` is refused before anything is written.
// On failure nothing is left behind, and an existing file at `path` is
// untouched.
FileReplaceFailure WriteFileReplacing(const std::wstring& path, std::string_view bytes);

}  // namespace fw
