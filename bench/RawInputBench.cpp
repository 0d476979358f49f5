// The chroma key page's raw-input path for a mouse event that is not a pick
// (a move while the picker waits): every mouse event of the desktop goes
// through it. The platform's fetch of the record is replaced by a copy of a
// prepared mouse record, so the figure is the handler's own cost; the same
// message sent to a bare dialog, in turns with the page, gives the
// platform's dispatch cost, which is the floor.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BareDialog.h"
#include "AllocationCount.h"
#include "BenchClock.h"
#include "Benchmarks.h"
#include "app/MainPage.h"
#include "pages/chroma/ColourPicker.h"

namespace bench {
namespace {

// Blocks of events sent to the page and to the bare dialog in turns; a block
// is long enough for the clock and short enough that a spell of the
// machine's noise lands on few pairs.
constexpr int kBlocks = 200;
constexpr int kEventsPerBlock = 500;
constexpr int kEvents = kBlocks * kEventsPerBlock;
// At most this many times the bare dialog's dispatch of the same message:
// about 2 us beyond a dispatch of 1 us.
constexpr double kGoalRatio = 3.0;

RAWINPUT g_moveRecord{};
std::uint64_t g_fetches = 0;

UINT WINAPI FetchPreparedRecord(HRAWINPUT, UINT command, void* data, UINT* size, UINT headerSize) {
    ++g_fetches;
    if (command != RID_INPUT || size == nullptr || headerSize != sizeof(RAWINPUTHEADER)) {
        return static_cast<UINT>(-1);
    }
    if (data == nullptr) {
        *size = sizeof(g_moveRecord);
        return 0;
    }
    if (*size < sizeof(g_moveRecord)) {
        return static_cast<UINT>(-1);
    }
    std::memcpy(data, &g_moveRecord, sizeof(g_moveRecord));
    return sizeof(g_moveRecord);
}

// Microseconds per WM_INPUT sent to `window`, over one block.
double MicrosecondsPerEvent(HWND window) {
    const double start = NowMs();
    for (int i = 0; i < kEventsPerBlock; ++i) {
        ::SendMessageW(window, WM_INPUT, RIM_INPUTSINK, reinterpret_cast<LPARAM>(&g_moveRecord));
    }
    return (NowMs() - start) * 1000.0 / kEventsPerBlock;
}

}  // namespace

void BenchRawInput(Report& report, Main_page& window) {
    report.Section(
        Format("Raw input, a mouse move while picking (not a pick), to the page and to a bare dialog "
               "in turns; median of %d pairs of %d events",
               kBlocks, kEventsPerBlock));
    HWND page = window.m_pageChroma.GetSafeHwnd();
    HWND bare = CreateBareDialog(nullptr, WS_POPUP);
    if (page == nullptr || bare == nullptr) {
        if (bare != nullptr) {
            ::DestroyWindow(bare);
        }
        report.NotMeasured("time per event / the platform's dispatch", Format("<= x%.1f", kGoalRatio),
                           "no page or bare dialog");
        report.NotMeasured("heap allocations per event (operator new)", "0", "no page or bare dialog");
        return;
    }

    g_moveRecord.header.dwType = RIM_TYPEMOUSE;
    g_moveRecord.header.dwSize = sizeof(g_moveRecord);
    g_moveRecord.data.mouse.usFlags = MOUSE_MOVE_RELATIVE;
    g_moveRecord.data.mouse.lLastX = 1;

    chroma::PickerPlatform platform = chroma::CurrentPickerPlatform();
    platform.getRawInputData = FetchPreparedRecord;
    const chroma::PickerPlatform previous = chroma::SetPickerPlatform(platform);
    const bool wasPicking = g_bPicking;
    g_bPicking = true;

    MicrosecondsPerEvent(page);  // warm-up
    MicrosecondsPerEvent(bare);
    g_fetches = 0;
    std::vector<double> pageUs;
    std::vector<double> bareUs;
    std::uint64_t allocations = 0;
    for (int i = 0; i < kBlocks; ++i) {
        // Counted around the page's events alone: the figures' own vectors grow between them.
        const std::uint64_t allocationsBefore = AllocationsSoFar();
        const double us = MicrosecondsPerEvent(page);
        allocations += AllocationsSoFar() - allocationsBefore;
        pageUs.push_back(us);
        bareUs.push_back(MicrosecondsPerEvent(bare));
    }
    const double allocationsPerEvent = static_cast<double>(allocations) / kEvents;
    const std::uint64_t fetches = g_fetches;

    g_bPicking = wasPicking;
    chroma::SetPickerPlatform(previous);
    ::DestroyWindow(bare);

    const std::string figure = "time per event / the platform's dispatch";
    const std::string goal = Format("<= x%.1f", kGoalRatio);
    if (fetches < static_cast<std::uint64_t>(kEvents)) {
        report.NotMeasured(figure, goal, "the handler did not fetch");
        report.NotMeasured("heap allocations per event (operator new)", "0", "the handler did not fetch");
        return;
    }
    std::vector<double> beyond;
    for (std::size_t i = 0; i < pageUs.size(); ++i) {
        beyond.push_back(pageUs[i] - bareUs[i]);
    }
    report.Info(Format("page %.3f us per event, bare dialog %.3f us per event: %.3f us beyond it",
                       Median(pageUs), Median(bareUs), Median(beyond)));
    const PairRatios ratio = RatiosOfPairs(pageUs, bareUs);
    report.Goal(figure, RatioWithSpread(ratio), goal, ratio.median <= kGoalRatio);
    report.Goal("heap allocations per event (operator new)", Format("%.4f", allocationsPerEvent), "0",
                allocationsPerEvent == 0.0);
}

}  // namespace bench
