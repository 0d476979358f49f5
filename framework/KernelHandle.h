// A kernel object's handle (a file, a process or thread, a pipe, a snapshot),
// closed with CloseHandle.
#pragma once

#include <windows.h>

#include "framework/portable/UniqueHandle.h"

namespace fw {

// Calls that fail give null or INVALID_HANDLE_VALUE, depending on the call:
// both mean that nothing is held.
struct NoKernelHandle {
    static HANDLE Empty() noexcept { return nullptr; }
    static bool Matches(HANDLE handle) noexcept {
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    }
};

class KernelHandle : public UniqueHandle<HANDLE, &::CloseHandle, NoKernelHandle> {
public:
    using UniqueHandle::UniqueHandle;

    bool IsOpen() const { return static_cast<bool>(*this); }
    // Closes it now; false when the system reports the close failed (for a
    // written file: its data may not all have reached the disk).
    bool Close() {
        const HANDLE handle = Detach();
        return NoKernelHandle::Matches(handle) || ::CloseHandle(handle);
    }
};

}  // namespace fw
