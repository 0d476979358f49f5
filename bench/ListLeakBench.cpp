// What a SCSI session leaves on the heap with each list layout. The library
// allocates a growable list's storage, and the program frees nothing it
// allocated: SCSI has no close operation, and the program cannot know which
// heap or allocator the library used. The emulated library allocates as a
// release build's runtime would, so the figure is what a session costs with
// the vendor's library, give or take its allocator's block overhead.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "Benchmarks.h"
#include "device/DeviceSessions.h"
#include "device/SessionWait.h"
#include "sim/SimState.h"

namespace bench {
namespace {

constexpr int kSessions = 200;

// The bytes of every heap block in use, over all the process's heaps.
std::uint64_t HeapBytesInUse() {
    std::vector<HANDLE> heaps(64);
    DWORD count = ::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (count > heaps.size()) {
        heaps.resize(count);
        count = ::GetProcessHeaps(count, heaps.data());
    }
    std::uint64_t bytes = 0;
    for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
        if (!::HeapLock(heaps[i])) {
            continue;
        }
        PROCESS_HEAP_ENTRY entry{};
        while (::HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                bytes += entry.cbData;
            }
        }
        ::HeapUnlock(heaps[i]);
    }
    return bytes;
}

// Bytes per session still allocated after kSessions SCSI sessions.
double BytesLeftPerSession(sim::ListFill list) {
    sim::Reset();
    sim::Update([list](sim::State& s) { s.list = list; });
    ReadChromaKey();  // anything made once, on the first use, is made now
    const std::uint64_t before = HeapBytesInUse();
    for (int i = 0; i < kSessions; ++i) {
        ReadChromaKey();
    }
    const std::uint64_t after = HeapBytesInUse();
    return (static_cast<double>(after) - static_cast<double>(before)) / kSessions;
}

}  // namespace

void BenchListLeak(Report& report) {
    report.Section(Format("Heap bytes left per SCSI session by the list the library fills; %d sessions each",
                          kSessions));
    const std::uint32_t previousScale = device::SetSessionWaitScale(0);
    const double plain = BytesLeftPerSession(sim::ListFill::Plain);
    report.Goal("plain list (the program's own memory)", Format("%.1f bytes", plain), "< 1 byte",
                plain < 1.0);
    for (const sim::ListFill list :
         {sim::ListFill::PtrArray, sim::ListFill::Vector, sim::ListFill::DebugVector}) {
        report.Info(Format("%-40s %.1f bytes (the library's storage for 1 handle)", sim::ListFillName(list),
                           BytesLeftPerSession(list)));
    }
    device::SetSessionWaitScale(previousScale);
    sim::Reset();
}

}  // namespace bench
