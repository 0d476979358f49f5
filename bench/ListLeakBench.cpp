// What a SCSI session leaves on the heap with each list layout. The library
// allocates a growable list's storage, and the program frees nothing it
// allocated: SCSI has no close operation, and the program cannot know which
// heap or allocator the library used. The emulated library allocates as a
// release build's runtime would, so the figure is what a session costs with
// the vendor's library, give or take its allocator's block overhead.
//
// The heap walk sees a heap's own caches as blocks in use. Wine 10's heap
// serves a block size from groups of 31 blocks once it has made 2048 blocks
// of that size, keeps a group whose blocks are all freed, and its walk counts
// a whole group as one block in use: the first sessions seem to leave tens
// of bytes each. So the sessions' sizes are brought past that count first,
// and the goal is judged by the median of several blocks of sessions: a
// group made late for a rare size lands in one block, while a leak, however
// the heap packs it, grows every block.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BenchClock.h"
#include "Benchmarks.h"
#include "device/DeviceSessions.h"
#include "device/SessionWait.h"
#include "sim/SimState.h"

namespace bench {
namespace {

constexpr int kSessions = 200;  // per layout that leaks by design
// More than 2048 sessions, so that each size a session allocates has passed
// the count at which the heap turns to groups for it.
constexpr int kWarmUpSessions = 2500;
// Blocks long enough that a leak of one small block in 30 sessions still
// fills a new group of 31 in each of them.
constexpr int kPlainBlocks = 5;
constexpr int kPlainSessionsPerBlock = 1000;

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

void UseList(sim::ListFill list) {
    sim::Reset();
    sim::Update([list](sim::State& s) { s.list = list; });
}

// Bytes per session still allocated after `sessions` SCSI sessions more.
double BytesLeftPerSession(int sessions) {
    const std::uint64_t before = HeapBytesInUse();
    for (int i = 0; i < sessions; ++i) {
        ReadChromaKey();
    }
    const std::uint64_t after = HeapBytesInUse();
    return (static_cast<double>(after) - static_cast<double>(before)) / sessions;
}

}  // namespace

void BenchListLeak(Report& report) {
    report.Section(
        Format("Heap bytes left per SCSI session by the list the library fills; the plain list "
               "in %d blocks of %d sessions after %d, the others %d sessions each",
               kPlainBlocks, kPlainSessionsPerBlock, kWarmUpSessions, kSessions));
    const std::uint32_t previousScale = device::SetSessionWaitScale(0);
    UseList(sim::ListFill::Plain);
    ReadChromaKey();  // anything made once, on the first use, is made now
    const double cold = BytesLeftPerSession(kSessions);
    for (int i = kSessions; i < kWarmUpSessions; ++i) {
        ReadChromaKey();
    }
    std::vector<double> blocks;
    for (int i = 0; i < kPlainBlocks; ++i) {
        blocks.push_back(BytesLeftPerSession(kPlainSessionsPerBlock));
    }
    const double plain = Median(blocks);
    const auto [lowest, highest] = std::minmax_element(blocks.begin(), blocks.end());
    report.Info(
        Format("plain list, the first %d sessions: %.1f bytes each, with any groups the heap made for "
               "their sizes",
               kSessions, cold));
    report.Goal("plain list (the program's own memory)",
                Format("%.1f bytes (%.1f to %.1f)", plain, *lowest, *highest), "< 1 byte", plain < 1.0);
    for (const sim::ListFill list :
         {sim::ListFill::PtrArray, sim::ListFill::Vector, sim::ListFill::DebugVector}) {
        UseList(list);
        ReadChromaKey();
        report.Info(Format("%-40s %.1f bytes (the library's storage for 1 handle)", sim::ListFillName(list),
                           BytesLeftPerSession(kSessions)));
    }
    device::SetSessionWaitScale(previousScale);
    sim::Reset();
}

}  // namespace bench
