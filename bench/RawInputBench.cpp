// The chroma key page's raw-input path for a mouse event that is not a pick
// (a move while the picker waits): every mouse event of the desktop goes
// through it. The platform's fetch of the record is replaced by a copy of a
// prepared mouse record, so the figure is the handler's own cost; the same
// message sent to a bare dialog gives the platform's dispatch cost, which is
// taken off.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "BareDialog.h"
#include "AllocationCount.h"
#include "BenchClock.h"
#include "Benchmarks.h"
#include "app/MainPage.h"
#include "pages/chroma/ColourPicker.h"

namespace bench {
namespace {

constexpr int kEvents = 100000;
constexpr double kGoalUs = 2.0;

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

// Microseconds per WM_INPUT sent to `window`.
double MicrosecondsPerEvent(HWND window) {
    const double start = NowMs();
    for (int i = 0; i < kEvents; ++i) {
        ::SendMessageW(window, WM_INPUT, RIM_INPUTSINK, reinterpret_cast<LPARAM>(&g_moveRecord));
    }
    return (NowMs() - start) * 1000.0 / kEvents;
}

}  // namespace

void BenchRawInput(Report& report, Main_page& window) {
    report.Section(Format("Raw input, a mouse move while picking (not a pick); %d events", kEvents));
    HWND page = window.m_pageChroma.GetSafeHwnd();
    HWND bare = CreateBareDialog(nullptr, WS_POPUP);
    if (page == nullptr || bare == nullptr) {
        report.NotMeasured("time per event beyond the platform's", "< 2 us", "no page or bare dialog");
        report.NotMeasured("heap allocations per event", "0", "no page or bare dialog");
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
    const std::uint64_t allocationsBefore = AllocationsSoFar();
    const double pageUs = MicrosecondsPerEvent(page);
    const double allocationsPerEvent = static_cast<double>(AllocationsSoFar() - allocationsBefore) / kEvents;
    const std::uint64_t fetches = g_fetches;
    const double bareUs = MicrosecondsPerEvent(bare);

    g_bPicking = wasPicking;
    chroma::SetPickerPlatform(previous);
    ::DestroyWindow(bare);

    report.Info(Format("page %.3f us per event, bare dialog %.3f us per event", pageUs, bareUs));
    if (fetches < static_cast<std::uint64_t>(kEvents)) {
        report.NotMeasured("time per event beyond the platform's", "< 2 us", "the handler did not fetch");
        report.NotMeasured("heap allocations per event", "0", "the handler did not fetch");
        return;
    }
    const double beyond = pageUs - bareUs;
    report.Goal("time per event beyond the platform's", Format("%.3f us", beyond), "< 2 us",
                beyond < kGoalUs);
    report.Goal("heap allocations per event (operator new)", Format("%.4f", allocationsPerEvent), "0",
                allocationsPerEvent == 0.0);
}

}  // namespace bench
