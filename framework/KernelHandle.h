// A kernel object's handle (a file, a process or thread, a pipe, a snapshot),
// closed with CloseHandle. Calls that fail give null or INVALID_HANDLE_VALUE,
// depending on the call: both mean that nothing is held.
#pragma once

#include <windows.h>

#include <utility>

namespace fw {

class KernelHandle {
public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE handle) : m_handle(handle) {}
    ~KernelHandle() { Close(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;
    KernelHandle(KernelHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    KernelHandle& operator=(KernelHandle&& other) noexcept {
        if (this != &other) {
            Close();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }

    HANDLE Get() const { return m_handle; }
    bool IsOpen() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    // Closes it now; false when the system reports the close failed (for a
    // written file: its data may not all have reached the disk).
    bool Close() {
        const bool closed = !IsOpen() || ::CloseHandle(m_handle);
        m_handle = nullptr;
        return closed;
    }

private:
    HANDLE m_handle = nullptr;
};

}  // namespace fw
