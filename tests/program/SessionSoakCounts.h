// What a process holds, for the soak tests: kernel handles, GDI and USER
// objects and private memory. Taken from the system's own counters where the
// platform keeps them (Windows); Wine answers those calls with 0, so there
// the same quantities are counted directly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace soak {

// A figure that no counter of this platform could give.
inline constexpr std::int64_t kNotCounted = -1;

struct ProcessCounts {
    std::int64_t handles = 0;  // each figure kNotCounted or at least 0
    std::int64_t gdiObjects = 0;
    std::int64_t userObjects = 0;
    std::int64_t privateBytes = 0;
    // How each figure was taken, e.g. "GetGuiResources" or "windows of this thread".
    std::string how;
};

ProcessCounts CountsNow();

}  // namespace soak
