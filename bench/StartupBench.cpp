// Start-up and memory against the smallest dialog program, both started the
// same way (CreateProcess, current directory bin/) and timed until their
// main window is visible; the tool's 1,000 ms of firmware-read waits are
// taken off its time. Then the program file's size.
#include <windows.h>
#include <psapi.h>

#include <string>
#include <vector>

#include "BareDialog.h"
#include "BenchClock.h"
#include "Benchmarks.h"
#include "sim/SimState.h"

namespace bench {
namespace {

constexpr int kRuns = 5;
constexpr double kToolWaitsMs = 1000.0;
constexpr double kStartupGoalRatio = 1.2;
constexpr double kMemoryGoalRatio = 1.3;
constexpr double kSizeGoalBytes = 1.5 * 1024 * 1024;
constexpr DWORD kWindowTimeoutMs = 30000;

constexpr wchar_t kToolTitle[] = L"QRT48-LMX7 Settings Tool v20.9.30.1";
constexpr wchar_t kMinimalTitle[] = L"QRT48 Bench Minimal Dialog";

std::wstring ExeFolder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.find_last_of(L"\\/"));
}

// The visible top-level window titled `title` of process `processId`.
HWND VisibleWindowOf(DWORD processId, const wchar_t* title) {
    for (HWND window = ::FindWindowExW(nullptr, nullptr, nullptr, title); window != nullptr;
         window = ::FindWindowExW(nullptr, window, nullptr, title)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == processId && ::IsWindowVisible(window)) {
            return window;
        }
    }
    return nullptr;
}

struct Launch {
    bool shown = false;
    double msToWindow = 0.0;
    double peakWorkingSet = 0.0;  // bytes
};

Launch StartUntilShown(const std::wstring& exe, const wchar_t* title) {
    Launch launch;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + exe + L"\"";
    const std::wstring folder = ExeFolder();
    const double start = NowMs();
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &process)) {
        return launch;
    }
    HWND window = nullptr;
    while ((window = VisibleWindowOf(process.dwProcessId, title)) == nullptr) {
        if (NowMs() - start > kWindowTimeoutMs ||
            ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            break;
        }
        ::Sleep(1);
    }
    if (window != nullptr) {
        launch.shown = true;
        launch.msToWindow = NowMs() - start;
        ::Sleep(200);  // let it finish its first paint before its peak is read
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof(memory);
        if (::GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory))) {
            launch.peakWorkingSet = static_cast<double>(memory.PeakWorkingSetSize);
        }
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (::WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, 10000);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return launch;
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
    const double ms = (NowMs() - start) / count;
    ::DestroyWindow(dialog);
    return ms;
}

double FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1.0;
    }
    return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

constexpr double kMiB = 1024.0 * 1024.0;

}  // namespace

void BenchStartup(Report& report, const WindowCreation& creation) {
    report.Section(
        Format("Start-up until the main window shows, and peak working set; median of %d, "
               "against a minimal dialog program",
               kRuns));
    const std::wstring tool = ExeFolder() + L"\\QRT48Settings.exe";
    const std::wstring minimal = ExeFolder() + L"\\qrt48_bench_minimal.exe";

    std::vector<double> toolMs, minimalMs, toolPeak, minimalPeak;
    bool allShown = true;
    for (int i = 0; i < kRuns && allShown; ++i) {
        sim::Reset();  // the device attached over SCSI: the tool's firmware read makes all its waits
        const Launch t = StartUntilShown(tool, kToolTitle);
        const Launch m = StartUntilShown(minimal, kMinimalTitle);
        allShown = t.shown && m.shown;
        toolMs.push_back(t.msToWindow - kToolWaitsMs);
        minimalMs.push_back(m.msToWindow);
        toolPeak.push_back(t.peakWorkingSet);
        minimalPeak.push_back(m.peakWorkingSet);
    }

    if (!allShown) {
        report.NotMeasured("start-up (tool - 1000 ms) / minimal", "<= 1.2", "a window did not show");
        report.NotMeasured("peak working set tool / minimal", "<= 1.3", "a window did not show");
    } else {
        const double toolStart = Median(toolMs);
        const double minimalStart = Median(minimalMs);
        const double startRatio = toolStart / minimalStart;
        report.Info(
            Format("tool %.1f ms to its window (minus the 1000 ms of waits: %.1f ms), minimal %.1f ms",
                   toolStart + kToolWaitsMs, toolStart, minimalStart));
        report.Info(
            Format("of the tool's time, creating its main window with its pages took %.1f ms in the "
                   "benchmark's own process: %d windows, where the minimal program makes 2",
                   creation.ms, creation.windows));
        report.Info(Format("one window here: a static %.2f ms, an edit %.2f ms (in a hidden dialog)",
                           ChildWindowMs(L"STATIC", 50), ChildWindowMs(L"EDIT", 50)));
        report.Goal("start-up (tool - 1000 ms) / minimal", Format("x%.2f", startRatio), "<= 1.2",
                    startRatio <= kStartupGoalRatio);

        const double peakTool = Median(toolPeak);
        const double peakMinimal = Median(minimalPeak);
        if (peakTool <= 0.0 || peakMinimal <= 0.0) {
            report.NotMeasured("peak working set tool / minimal", "<= 1.3", "the platform gave no figure");
        } else {
            report.Info(Format("peak working set: tool %.2f MiB, minimal %.2f MiB", peakTool / kMiB,
                               peakMinimal / kMiB));
            const double memoryRatio = peakTool / peakMinimal;
            report.Goal("peak working set tool / minimal", Format("x%.2f", memoryRatio), "<= 1.3",
                        memoryRatio <= kMemoryGoalRatio);
        }
    }

    const double size = FileSize(tool);
    if (size < 0.0) {
        report.NotMeasured("size of QRT48Settings.exe", "<= 1.5 MiB", "file not found");
    } else {
        report.Goal("size of QRT48Settings.exe", Format("%.2f MiB (%.0f bytes)", size / kMiB, size),
                    "<= 1.5 MiB", size <= kSizeGoalBytes);
    }
}

}  // namespace bench
