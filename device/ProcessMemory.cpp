/*
 * Decides whether a range of this process can be read by walking its regions with VirtualQuery,
 * and copies pointers out of it. ReadPointer checks nothing itself, so IsReadable must have
 * accepted the range first.
 */
#include "device/ProcessMemory.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace device {
namespace {

// PAGE_EXECUTE is left out, as it does not grant reading.
constexpr DWORD kReadableAccess = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                  PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

}  // namespace

bool ProcessMemory::IsReadable(std::uint64_t address, std::uint64_t size) const {
    constexpr std::uint64_t kTop = UINTPTR_MAX;
    // Compared by subtraction, so address + size cannot wrap: with a 32-bit top, 4 bytes at
    // 0xFFFFFFFC pass (3 > 3 is false) and 5 are refused.
    if (size == 0 || address > kTop || size - 1 > kTop - address) {
        return false;
    }
    // The range may span several regions, each with its own state.
    // https://learn.microsoft.com/windows/win32/api/memoryapi/nf-memoryapi-virtualquery
    const std::uintptr_t last = static_cast<std::uintptr_t>(address + (size - 1));
    std::uintptr_t at = static_cast<std::uintptr_t>(address);
    for (;;) {
        MEMORY_BASIC_INFORMATION region{};
        if (::VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof region) == 0 ||
            region.State != MEM_COMMIT || (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0 ||
            (region.Protect & kReadableAccess) == 0) {
            return false;
        }
        // A region at 0x10000 of 0x2000 bytes ends at 0x11FFF; a range reaching 0x12003 goes on at
        // 0x12000.
        const std::uintptr_t regionLast =
            reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize - 1;
        if (regionLast >= last) {
            return true;
        }
        at = regionLast + 1;
    }
}

std::uint64_t ProcessMemory::ReadPointer(std::uint64_t address, unsigned width) const {
    std::uint64_t value = 0;  // the x86 and x64 byte order is the reading's little-endian
    // A 4-byte width leaves the upper half zero; a width above 8 is cut to 8.
    std::memcpy(&value, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)),
                width < sizeof value ? width : sizeof value);
    return value;
}

}  // namespace device
