// Reading a file: opened with its size known, read at any offset, or read
// whole up to a bound, so that a file far larger than any the caller takes
// costs nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "framework/FileHandle.h"

namespace fw {

struct FileReadFailure {
    enum class Step { None, Open, Size, TooLarge, Read };
    Step step = Step::None;
    DWORD error = 0;         // the system's error code of the step that failed
    std::uint64_t size = 0;  // TooLarge: the file's size
    std::size_t limit = 0;   // TooLarge: the most that is read

    bool Failed() const { return step != Step::None; }
    // What went wrong, to follow the file's name in a sentence: "cannot be
    // opened: Access denied", "cannot be read: ...", "is 9000000 bytes long,
    // far beyond any file of its kind (at most 1048576); it was not read".
    std::wstring Description() const;
};

// A file opened for reading, and its size when it was opened. Others may
// read it meanwhile, and replace or delete it: this handle keeps what it
// opened.
struct OpenedFile {
    FileHandle handle;
    std::uint64_t size = 0;
    FileReadFailure failure;  // Open or Size when the file is not open
};

OpenedFile OpenFileForReading(const std::wstring& path);

// Reads up to out.size() bytes at `offset`, without regard to the file's
// position; the count read, 0 at the end or on failure.
std::size_t ReadFileAt(HANDLE file, std::uint64_t offset, std::span<std::uint8_t> out);

struct WholeFile {
    std::string bytes;
    FileReadFailure failure;
};

// Reads the whole file when its size is at most `limit`; a larger one is
// refused unread. A file that grows while it is read comes back with up to
// one byte more than `limit`, so that the caller's own bound still sees it.
WholeFile ReadWholeFile(const std::wstring& path, std::size_t limit);

}  // namespace fw
