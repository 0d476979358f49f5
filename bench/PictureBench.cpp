// A size bomb refused: qrt48ctl key on a JPEG whose frame header declares
// 40000 x 40000 pixels over 291 bytes, against the same command on the
// 16 x 16 picture those bytes hold, run in turns. The refusal may cost no
// more time or memory than decoding the small picture: the size is read from
// the header before any decoder is made.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "Benchmarks.h"
#include "harness/ChildProcess.h"
#include "harness/HostilePictures.h"
#include "harness/ProcessFiles.h"

namespace bench {
namespace {

using testing_support::ExeFolder;
using testing_support::FileBytes;
using testing_support::WriteFileBytes;

constexpr int kRuns = 9;           // pairs, each taken in turns
constexpr double kTimeGoal = 1.5;  // at most this many times the small picture's run
constexpr double kMemoryGoal = 1.2;
constexpr DWORD kTimeoutMs = 60000;

struct Run {
    bool ended = false;
    DWORD exitCode = 0;
    double ms = 0.0;
    double peakWorkingSet = 0.0;  // bytes
};

// The platform gives no figures of a process that has ended: its peak is
// read while it runs, every millisecond, the last reading the highest.
Run RunKey(const std::wstring& picture) {
    Run run;
    const double start = NowMs();
    const testing_support::ChildProcess process(
        {.exe = ExeFolder() + L"\\qrt48ctl.exe",
         .arguments = L"key \"" + picture + L"\" --range 40 16 16 200 110 110"});
    const double deadline = start + kTimeoutMs;
    while (!(run.ended = process.WaitForEnd(1)) && NowMs() < deadline) {
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof(memory);
        if (::GetProcessMemoryInfo(process.Handle(), &memory, sizeof(memory))) {
            run.peakWorkingSet = std::max(run.peakWorkingSet, static_cast<double>(memory.PeakWorkingSetSize));
        }
    }
    run.ms = NowMs() - start;
    run.exitCode = process.ExitCode();
    return run;
}

constexpr double kMiB = 1024.0 * 1024.0;

}  // namespace

void BenchPictureRefusal(Report& report) {
    report.Section(
        Format("qrt48ctl key on a JPEG declaring 40000 x 40000 pixels in 291 bytes, against the "
               "16 x 16 JPEG it is made from; in turns, median of %d",
               kRuns));
    const std::string timeFigure = "time, size bomb / small picture";
    const std::string memoryFigure = "peak working set, size bomb / small picture";
    const std::string timeGoal = Format("<= x%.1f", kTimeGoal);
    const std::string memoryGoal = Format("<= %.1f", kMemoryGoal);

    const std::wstring small = ExeFolder() + L"\\test-pictures\\rgb.jpg";
    const std::vector<std::uint8_t> smallBytes = FileBytes(small);
    const std::wstring bomb = ExeFolder() + L"\\qrt48_bench_bomb.jpg";
    if (smallBytes.empty() ||
        !WriteFileBytes(bomb, testing_support::JpegDeclaring(smallBytes, 40000, 40000))) {
        report.NotMeasured(timeFigure, timeGoal, "no test pictures in bin/ (build the tests)");
        report.NotMeasured(memoryFigure, memoryGoal, "no test pictures in bin/ (build the tests)");
        return;
    }
    std::vector<double> smallMs, bombMs, smallPeak, bombPeak;
    bool asExpected = true;
    for (int i = 0; i < kRuns && asExpected; ++i) {
        const Run s = RunKey(small);
        const Run b = RunKey(bomb);
        // The small picture is keyed (0), the bomb refused (2); anything else, a crash among them, is no
        // figure.
        asExpected = s.ended && b.ended && s.exitCode == 0 && b.exitCode == 2;
        smallMs.push_back(s.ms);
        bombMs.push_back(b.ms);
        smallPeak.push_back(s.peakWorkingSet);
        bombPeak.push_back(b.peakWorkingSet);
    }
    ::DeleteFileW(bomb.c_str());
    if (!asExpected) {
        report.NotMeasured(timeFigure, timeGoal, "a run did not end as expected (the bomb: exit 2)");
        report.NotMeasured(memoryFigure, memoryGoal, "a run did not end as expected (the bomb: exit 2)");
        return;
    }
    const PairRatios timeRatio = RatiosOfPairs(bombMs, smallMs);
    report.Info(Format("small picture %.1f ms, bomb %.1f ms", Median(smallMs), Median(bombMs)));
    report.Goal(timeFigure, RatioWithSpread(timeRatio), timeGoal, timeRatio.median <= kTimeGoal);
    if (Median(smallPeak) <= 0.0) {
        report.NotMeasured(memoryFigure, memoryGoal, "the platform gave no figure");
        return;
    }
    const double memoryRatio = Median(bombPeak) / Median(smallPeak);
    report.Info(Format("peak working set: small picture %.2f MiB, bomb %.2f MiB", Median(smallPeak) / kMiB,
                       Median(bombPeak) / kMiB));
    report.Goal(memoryFigure, Format("x%.2f", memoryRatio), memoryGoal, memoryRatio <= kMemoryGoal);
}

}  // namespace bench
