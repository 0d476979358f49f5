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

// The GDI handle table that the system maps into every process, as a 64-bit
// Windows lays it out and Wine mirrors it, for 64-bit and WoW64 processes
// alike: one 24-byte entry per handle, the owner's process id (0 on Wine,
// whose table is the process's own) and the object type (0 for a free entry).
// (A 32-bit Windows keeps 16-byte entries; it has GetGuiResources, which Wine
// does not, and the table is read only where that is missing.)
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

// True when `size` bytes from `address` are committed, readable memory.
bool Readable(const void* address, std::size_t size) {
    MEMORY_BASIC_INFORMATION region{};
    if (address == nullptr || ::VirtualQuery(address, &region, sizeof(region)) != sizeof(region)) {
        return false;
    }
    const auto end = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    return region.State == MEM_COMMIT && (region.Protect & (PAGE_READONLY | PAGE_READWRITE)) != 0 &&
           static_cast<std::size_t>(end - static_cast<const char*>(address)) >= size;
}

#ifndef _WIN64
// This thread's environment block, as the system reports it.
const unsigned char* ThreadEnvironmentBlock() {
    struct BasicInformation {  // THREAD_BASIC_INFORMATION
        LONG exitStatus;
        void* tebBaseAddress;
        CLIENT_ID clientId;
        ULONG_PTR affinityMask;
        LONG priority;
        LONG basePriority;
    };
    using QueryFn = LONG(WINAPI*)(HANDLE, THREADINFOCLASS, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    BasicInformation basic{};
    if (query == nullptr ||
        query(::GetCurrentThread(), ThreadBasicInformation, &basic, sizeof(basic), nullptr) != 0) {
        return nullptr;
    }
    return static_cast<const unsigned char*>(basic.tebBaseAddress);
}
#endif

// The table, from this build's PEB. A 32-bit process under WoW64 has it in its
// own PEB on Windows; Wine's WoW64 sets only the 64-bit PEB's, which its own
// 32-bit gdi32 reaches through the 64-bit TEB whose address Wine keeps in the
// 32-bit TEB's GdiBatchCount.
const GdiTableEntry* GdiTable() {
    const unsigned char* peb = ProcessEnvironmentBlock();
    if (peb == nullptr) {
        return nullptr;
    }
#ifdef _WIN64
    constexpr std::size_t kPebGdiSharedHandleTable = 0xF8;
    return *reinterpret_cast<const GdiTableEntry* const*>(peb + kPebGdiSharedHandleTable);
#else
    constexpr std::size_t kPebGdiSharedHandleTable = 0x94;
    constexpr std::size_t kTebGdiBatchCount = 0xF70;
    constexpr std::size_t kTeb64Peb = 0x60;
    constexpr std::size_t kPeb64GdiSharedHandleTable = 0xF8;
    if (const auto* table = *reinterpret_cast<const GdiTableEntry* const*>(peb + kPebGdiSharedHandleTable)) {
        return table;
    }
    const unsigned char* teb = ThreadEnvironmentBlock();
    if (teb == nullptr) {
        return nullptr;
    }
    const auto teb64 =
        static_cast<std::uintptr_t>(*reinterpret_cast<const std::uint32_t*>(teb + kTebGdiBatchCount));
    if (teb64 == 0 || !Readable(reinterpret_cast<const void*>(teb64 + kTeb64Peb), sizeof(std::uint64_t))) {
        return nullptr;
    }
    const std::uint64_t peb64 = *reinterpret_cast<const std::uint64_t*>(teb64 + kTeb64Peb);
    const auto field = static_cast<std::uintptr_t>(peb64 + kPeb64GdiSharedHandleTable);
    if (peb64 == 0 || peb64 > 0xFFFFFFFFu ||
        !Readable(reinterpret_cast<const void*>(field), sizeof(std::uint64_t))) {
        return nullptr;
    }
    const std::uint64_t table = *reinterpret_cast<const std::uint64_t*>(field);
    return table <= 0xFFFFFFFFu ? reinterpret_cast<const GdiTableEntry*>(static_cast<std::uintptr_t>(table))
                                : nullptr;
#endif
}

std::int64_t GdiTableCount() {
    const GdiTableEntry* table = GdiTable();
    if (!Readable(table, kGdiTableEntries * sizeof(GdiTableEntry))) {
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
