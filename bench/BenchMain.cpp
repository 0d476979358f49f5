// qrt48_bench: the tool's performance figures, each beside its goal, measured
// in one run so that the machine's speed cancels out of the comparisons.
// Runs against the emulated device, whose state it keeps in a file of its
// own, so the developer's device state in bin/ is left alone.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchClock.h"
#include "BenchReport.h"
#include "Benchmarks.h"
#include "app/MainPage.h"
#include "device/SessionWait.h"
#include "sim/SimState.h"
#include "harness/ProcessFiles.h"
#include "harness/WindowDriving.h"

namespace {

using testing_support::PumpMessages;

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The real main window, modeless so that the benchmark drives it. Its
// firmware read runs without waits; `creation` receives how long it took to
// create and show, and how many windows it made.
std::unique_ptr<Main_page> CreateMainWindow(bench::WindowCreation& creation) {
    const std::uint32_t previous = device::SetSessionWaitScale(0);
    const double start = bench::NowMs();
    auto window = std::make_unique<Main_page>();
    window->Create(nullptr);
    window->ShowWindow(SW_SHOWNORMAL);
    creation.ms = bench::NowMs() - start;
    creation.windows = 1;
    ::EnumChildWindows(window->GetSafeHwnd(), CountWindow, reinterpret_cast<LPARAM>(&creation.windows));
    ::UpdateWindow(window->GetSafeHwnd());
    PumpMessages();
    device::SetSessionWaitScale(previous);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    const bool records = argc == 2 && std::string(argv[1]) == "--records";
    if (argc > 1 && !records) {
        std::fprintf(stderr, "usage: qrt48_bench [--records]\n");
        return 2;
    }
    const std::wstring statePath = testing_support::TempStatePath(L"bench");
    ::SetEnvironmentVariableW(L"QRT48_SIM_STATE", statePath.c_str());  // the started tool inherits it
    sim::Reset();

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    bench::Report report(records ? bench::Output::Records : bench::Output::Text);
    report.Title("QRT48-LMX7 Settings Tool benchmark (one run, figures side by side)");
    bench::WindowCreation creation;
    {
        const std::unique_ptr<Main_page> window = CreateMainWindow(creation);
        bench::BenchSessions(report);
        bench::BenchListLeak(report);
        bench::BenchPaint(report, *window);
        bench::BenchRawInput(report, *window);
        bench::BenchKeyPreview(report, *window);
    }
    PumpMessages();
    bench::BenchStartup(report, creation);
    bench::BenchKey(report);
    bench::BenchFrame(report);
    bench::BenchPictureRefusal(report);

    ::DeleteFileW(statePath.c_str());
    report.Summary();
    return 0;
}
