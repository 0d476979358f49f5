// Start-up and memory against two programs started the same way
// (CreateProcess, current directory bin/) and timed until their main window
// is visible: the floor program, which creates the tool's own templates with
// bare dialog procedures, and the smallest dialog program. The tool's
// 1,000 ms of firmware-read waits are taken off its time. Then the program
// file's size as shipped.
#include <windows.h>
#include <psapi.h>

#include <string>
#include <vector>

#include "BareDialog.h"
#include "BenchClock.h"
#include "Benchmarks.h"
#include "res/ProductVersion.h"
#include "sim/SimState.h"
#include "harness/ChildProcess.h"
#include "harness/ProcessFiles.h"

namespace bench {
namespace {

using testing_support::ExeFolder;

constexpr int kRuns = 9;
// Taken off each tool run before the median is made, so a run that skipped its waits would look a
// second too fast, or even come out negative.
constexpr double kToolWaitsMs = 1000.0;
constexpr double kStartupGoalRatio = 1.15;  // of the floor program
constexpr double kMemoryGoalRatio = 1.3;
// 1,572,864 bytes; a file of exactly that size still meets the goal.
constexpr double kSizeGoalBytes = 1.5 * 1024 * 1024;
// Allowed to each program in turn, so one round of three launches can wait up to 90 s.
constexpr DWORD kWindowTimeoutMs = 30000;

// The empty wide literal makes the joined literal wide even where the macro holds a narrow one.
constexpr wchar_t kToolTitle[] = L"" QRT48_WINDOW_TITLE;
constexpr wchar_t kMinimalTitle[] = L"QRT48 Bench Minimal Dialog";
constexpr wchar_t kFloorTitle[] = L"" QRT48_PRODUCT_NAME;  // the main window template's caption

// With `shown` false the two figures stay 0 and are no measurement. A peak of 0 beside `shown`
// true means that the memory query failed.
struct Launch {
    bool shown = false;
    double msToWindow = 0.0;
    double peakWorkingSet = 0.0;  // bytes
};

Launch StartUntilShown(const std::wstring& exe, const wchar_t* title) {
    Launch launch;
    // The clock starts before the process is created, so the cost of creating it is part of the
    // figure.
    const double start = NowMs();
    const testing_support::ChildProcess process({.exe = exe, .workingFolder = ExeFolder()});
    const HWND window = process.VisibleWindow(title, kWindowTimeoutMs);
    if (window == nullptr) {
        return launch;
    }
    launch.shown = true;
    // Read before the pause below, which would otherwise add 200 ms to every start.
    launch.msToWindow = NowMs() - start;
    ::Sleep(200);  // let it finish its first paint before its peak is read
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (::GetProcessMemoryInfo(process.Handle(), &memory, sizeof(memory))) {
        launch.peakWorkingSet = static_cast<double>(memory.PeakWorkingSetSize);
    }
    return launch;  // the program is closed as it goes out of scope
}

// What creating one control costs on this platform: the mean over `count`
// visible children of a hidden dialog, as a page's controls are made.
double ChildWindowMs(const wchar_t* windowClass, int count) {
    const HWND dialog = CreateBareDialog(nullptr, WS_POPUP);
    const double start = NowMs();
    for (int i = 0; i < count; ++i) {
        ::CreateWindowExW(0, windowClass, L"0", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 30, 20, dialog,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), nullptr, nullptr);
    }
    // The clock stops before the dialog is destroyed, so taking the children down is not counted.
    // `count` must be above 0, as it is the divisor.
    const double ms = (NowMs() - start) / count;
    ::DestroyWindow(dialog);
    return ms;
}

// Size in bytes, or -1 when the attributes can't be read: 0 is a real size, so callers test the
// sign.
double FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1.0;
    }
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. A high half of 1 and a low half of 0 give 4,294,967,296.
    return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

constexpr double kMiB = 1024.0 * 1024.0;

}  // namespace

void BenchStartup(Report& report, const WindowCreation& creation) {
    report.Section(
        Format("Start-up until the main window shows, and peak working set, in turns with the floor "
               "program (the tool's templates, bare) and a minimal dialog program; median of %d",
               kRuns));
    // The three programs as shipped, stripped, where the build made them so.
    const bool shipped = FileSize(ExeFolder() + L"\\qrt48_bench_minimal_shipped.exe") > 0.0;
    const std::wstring suffix = shipped ? L"_shipped.exe" : L".exe";
    const std::wstring tool = ExeFolder() + (shipped ? L"\\qrt48_bench_shipped.exe" : L"\\QRT48Settings.exe");
    const std::wstring floor = ExeFolder() + L"\\qrt48_bench_floor" + suffix;
    const std::wstring minimal = ExeFolder() + L"\\qrt48_bench_minimal" + suffix;
    report.Info(shipped ? "the three programs as shipped: stripped of their symbols and debug sections"
                        : "the three programs as built, with their symbols");

    std::vector<double> toolMs, floorMs, minimalMs, toolPeak, floorPeak, minimalPeak;
    bool allShown = true;
    for (int i = 0; i < kRuns && allShown; ++i) {
        sim::Reset();  // the device attached over SCSI: the tool's firmware read makes all its waits
        const Launch t = StartUntilShown(tool, kToolTitle);
        const Launch f = StartUntilShown(floor, kFloorTitle);
        const Launch m = StartUntilShown(minimal, kMinimalTitle);
        allShown = t.shown && f.shown && m.shown;
        toolMs.push_back(t.msToWindow - kToolWaitsMs);
        floorMs.push_back(f.msToWindow);
        minimalMs.push_back(m.msToWindow);
        toolPeak.push_back(t.peakWorkingSet);
        floorPeak.push_back(f.peakWorkingSet);
        minimalPeak.push_back(m.peakWorkingSet);
    }

    const std::string startFigure = "start-up (tool - 1000 ms) / floor";
    const std::string startGoal = Format("<= x%.2f", kStartupGoalRatio);
    if (!allShown) {
        report.NotMeasured(startFigure, startGoal, "a window did not show");
        report.NotMeasured("peak working set tool / minimal", "<= 1.3", "a window did not show");
    } else {
        const double toolStart = Median(toolMs);
        const double floorStart = Median(floorMs);
        const double minimalStart = Median(minimalMs);
        report.Info(
            Format("tool %.1f ms to its window (minus the 1000 ms of waits: %.1f ms), floor %.1f ms, "
                   "minimal %.1f ms",
                   toolStart + kToolWaitsMs, toolStart, floorStart, minimalStart));
        report.Info(
            Format("of the tool's time, creating its main window with its pages took %.1f ms in the "
                   "benchmark's own process: %d windows, as many as the floor program makes; the minimal "
                   "program makes 2",
                   creation.ms, creation.windows));
        report.Info(Format("one window here: a static %.2f ms, an edit %.2f ms (in a hidden dialog)",
                           ChildWindowMs(L"STATIC", 50), ChildWindowMs(L"EDIT", 50)));
        report.Info(Format("start-up (tool - 1000 ms) / minimal: %s, for comparison",
                           RatioWithSpread(RatiosOfPairs(toolMs, minimalMs)).c_str()));
        const PairRatios startRatio = RatiosOfPairs(toolMs, floorMs);
        report.Goal(startFigure, RatioWithSpread(startRatio), startGoal,
                    startRatio.median <= kStartupGoalRatio);

        const double peakTool = Median(toolPeak);
        const double peakFloor = Median(floorPeak);
        const double peakMinimal = Median(minimalPeak);
        if (peakTool <= 0.0 || peakMinimal <= 0.0) {
            report.NotMeasured("peak working set tool / minimal", "<= 1.3", "the platform gave no figure");
        } else {
            report.Info(Format("peak working set: tool %.2f MiB, floor %.2f MiB, minimal %.2f MiB",
                               peakTool / kMiB, peakFloor / kMiB, peakMinimal / kMiB));
            const double memoryRatio = peakTool / peakMinimal;
            report.Goal("peak working set tool / minimal", Format("x%.2f", memoryRatio), "<= 1.3",
                        memoryRatio <= kMemoryGoalRatio);
        }
    }

    const double built = FileSize(ExeFolder() + L"\\QRT48Settings.exe");
    const double size = FileSize(ExeFolder() + L"\\qrt48_bench_shipped.exe");
    if (built >= 0.0) {
        report.Info(Format("QRT48Settings.exe as built, with its symbols: %.2f MiB", built / kMiB));
    }
    if (size < 0.0) {
        report.NotMeasured("size of QRT48Settings.exe (stripped)", "<= 1.5 MiB", "file not found");
    } else {
        report.Goal("size of QRT48Settings.exe (stripped)",
                    Format("%.2f MiB (%.0f bytes)", size / kMiB, size), "<= 1.5 MiB", size <= kSizeGoalBytes);
    }
}

}  // namespace bench
