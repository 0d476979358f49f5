#include "SessionSoakCounts.h"

#include <psapi.h>
#include <winternl.h>

namespace soak {
namespace {

std::int64_t KernelHandles(std::string& how) {
    DWORD count = 0;
    if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count != 0) {
        how += "handles: GetProcessHandleCount; ";
        return count;
    }
    // Handle values are small multiples of 4, handed out lowest first.
    std::int64_t valid = 0;
    for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++valid;
        }
    }
    how += "handles: valid handle values; ";
    return valid;
}

// GetGuiResources, or nothing where the platform does not keep the count.
bool GuiResources(DWORD kind, std::int64_t& count) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD value = ::GetGuiResources(::GetCurrentProcess(), kind);
    if (value == 0 && ::GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
        return false;
    }
    count = value;
    return true;
}

// The GDI handle table that the system maps into every process, as Windows
// lays it out and Wine mirrors it: one 24-byte entry per handle, the owner's
// process id (0 on Wine, whose table is the process's own) and the object
// type (0 for a free entry).
struct GdiTableEntry {
    std::uint64_t kernelObject;
    std::uint16_t processId;
    std::uint16_t count;
    std::uint16_t unique;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint64_t userData;
};
static_assert(sizeof(GdiTableEntry) == 24);
constexpr std::size_t kGdiTableEntries = 65536;

// The process environment block, whose field at kPebGdiSharedHandleTable
// points to the table.
const unsigned char* ProcessEnvironmentBlock() {
    using QueryFn = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (query == nullptr ||
        query(::GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0) {
        return nullptr;
    }
    return reinterpret_cast<const unsigned char*>(basic.PebBaseAddress);
}

std::int64_t GdiTableCount() {
#ifdef _WIN64
    constexpr std::size_t kPebGdiSharedHandleTable = 0xF8;
    const unsigned char* peb = ProcessEnvironmentBlock();
    const auto* table = peb != nullptr
                            ? *reinterpret_cast<const GdiTableEntry* const*>(peb + kPebGdiSharedHandleTable)
                            : nullptr;
    if (table == nullptr) {
        return kNotCounted;
    }
    const auto self = static_cast<std::uint16_t>(::GetCurrentProcessId());
    std::int64_t count = 0;
    for (std::size_t i = 0; i < kGdiTableEntries; ++i) {
        if (table[i].type != 0 && (table[i].processId == self || table[i].processId == 0)) {
            ++count;
        }
    }
    return count;
#else
    return kNotCounted;  // the table's place in a 32-bit process is not looked up here
#endif
}

BOOL CALLBACK CountWindow(HWND /*window*/, LPARAM count) {
    ++*reinterpret_cast<std::int64_t*>(count);
    return TRUE;
}

// A top-level window and all its descendants.
BOOL CALLBACK CountWindowTree(HWND window, LPARAM count) {
    CountWindow(window, count);
    ::EnumChildWindows(window, CountWindow, count);
    return TRUE;
}

std::int64_t PrivateBytes(std::string& how) {
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                               sizeof(memory)) &&
        memory.PrivateUsage != 0) {
        how += "private: PrivateUsage";
        return static_cast<std::int64_t>(memory.PrivateUsage);
    }
    // The committed private pages of the address space, region by region.
    std::int64_t committed = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* address = nullptr; ::VirtualQuery(address, &region, sizeof(region)) == sizeof(region);
         address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            committed += static_cast<std::int64_t>(region.RegionSize);
        }
    }
    how += "private: committed private regions";
    return committed;
}

}  // namespace

ProcessCounts CountsNow() {
    ProcessCounts counts;
    counts.handles = KernelHandles(counts.how);
    if (GuiResources(GR_GDIOBJECTS, counts.gdiObjects)) {
        counts.how += "GDI: GetGuiResources; ";
    } else {
        counts.gdiObjects = GdiTableCount();
        counts.how += counts.gdiObjects == kNotCounted ? "GDI: not counted; " : "GDI: GDI handle table; ";
    }
    if (GuiResources(GR_USEROBJECTS, counts.userObjects)) {
        counts.how += "USER: GetGuiResources; ";
    } else {
        counts.userObjects = 0;
        ::EnumThreadWindows(::GetCurrentThreadId(), CountWindowTree,
                            reinterpret_cast<LPARAM>(&counts.userObjects));
        counts.how += "USER: windows of this thread; ";
    }
    counts.privateBytes = PrivateBytes(counts.how);
    return counts;
}

}  // namespace soak
