// A movable global memory block (the clipboard's objects, a stream's bytes)
// locked for reading while this lives; its owner keeps it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "framework/portable/UniqueHandle.h"

namespace fw {

class LockedMemory {
public:
    explicit LockedMemory(HGLOBAL memory) : m_lock(Locked(memory)) {}

    // Null when the block could not be locked (GetLastError says why).
    const std::uint8_t* Data() const { return m_lock.Get().data; }
    std::size_t Size() const { return m_lock.Get().size; }

private:
    // The block with what its lock gives; unlocked only when it was locked.
    struct Lock {
        HGLOBAL memory;
        const std::uint8_t* data;
        std::size_t size;
    };
    struct NoLock {
        static Lock Empty() noexcept { return {}; }
        static bool Matches(const Lock& lock) noexcept { return lock.data == nullptr; }
    };
    static Lock Locked(HGLOBAL memory) {
        const auto* data =
            memory != nullptr ? static_cast<const std::uint8_t*>(::GlobalLock(memory)) : nullptr;
        return Lock{memory, data, data != nullptr ? ::GlobalSize(memory) : 0};
    }
    static void Unlock(Lock lock) { ::GlobalUnlock(lock.memory); }

    UniqueHandle<Lock, &Unlock, NoLock> m_lock;
};

}  // namespace fw
