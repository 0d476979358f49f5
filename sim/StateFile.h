// The state file, opened for one load or change under its lock.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "framework/KernelHandle.h"

namespace sim {

// Holds the state file's named mutex (one per path, shared by every process)
// and the open file for its lifetime. Never blocks for ever: a holder that
// hangs is waited for a few seconds, then the file is used anyway. Not
// movable: a mutex is released by the thread that holds it, so the lock
// never leaves the scope that took it.
class LockedStateFile {
public:
    enum class Access { Read, ReadWrite };

    LockedStateFile(const std::wstring& path, Access access);
    LockedStateFile(const LockedStateFile&) = delete;
    LockedStateFile& operator=(const LockedStateFile&) = delete;

    // False when the file could not be opened: for Access::ReadWrite, when it
    // cannot be written (see StateFileProblem for why).
    bool IsOpen() const;
    // The file's text; nothing if it does not exist or cannot be read. Only
    // the first MiB is read: a state file is a few kilobytes.
    std::optional<std::string> Read();
    // Replaces the text (Access::ReadWrite only). False if it cannot be written.
    bool Write(const std::string& text);

private:
    // The mutex while it is held (the mutex itself belongs to the module-wide
    // cache); released after the file is closed.
    fw::UniqueHandle<HANDLE, &::ReleaseMutex> lock_;
    fw::KernelHandle file_;
};

// The state file: the environment variable QRT48_SIM_STATE if set, otherwise
// qrt48-sim-state.txt in the folder of the module (DLL or EXE) calling this.
std::wstring StatePath();

// Why the state file at `path` cannot be used, read and written, in a few
// words ("a folder is in its place"); empty when it can, which a file that
// does not exist yet in an existing folder can. Changes nothing.
std::wstring StateFileProblem(const std::wstring& path);

}  // namespace sim
