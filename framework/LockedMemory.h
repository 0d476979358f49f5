// A movable global memory block (the clipboard's objects, a stream's bytes)
// locked for reading while this lives; its owner keeps it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace fw {

class LockedMemory {
public:
    explicit LockedMemory(HGLOBAL memory)
        : m_memory(memory),
          m_data(memory != nullptr ? static_cast<const std::uint8_t*>(::GlobalLock(memory)) : nullptr),
          m_size(m_data != nullptr ? ::GlobalSize(memory) : 0) {}
    ~LockedMemory() {
        if (m_data != nullptr) {
            ::GlobalUnlock(m_memory);
        }
    }
    LockedMemory(const LockedMemory&) = delete;
    LockedMemory& operator=(const LockedMemory&) = delete;

    // Null when the block could not be locked (GetLastError says why).
    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    HGLOBAL m_memory;
    const std::uint8_t* m_data;
    std::size_t m_size;
};

}  // namespace fw
