// The key preview's live view of the emulated device's camera at 1080p60,
// for ten seconds while the range changes 30 times a second, as the page's
// trackbars change it: how many of the frames the camera's sink delivered
// went unshown (a count against a count), and how many frame intervals a
// change of the range takes to show (counted in the stream's own frame
// numbers). Neither is a time, so neither depends on this machine's speed.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "Benchmarks.h"
#include "app/MainPage.h"
#include "app/keypreview/KeyPreviewDlg.h"
#include "capture/BackgroundStop.h"
#include "harness/WindowDriving.h"
#include "res/resource.h"
#include "sim/CameraRegistration.h"

namespace bench {
namespace {

constexpr double kRunMs = 10000.0;
constexpr double kChangesPerSecond = 30.0;
constexpr double kUnshownGoal = 1.0;    // at most this many per cent of the frames delivered
constexpr double kIntervalsGoal = 2.0;  // at the 90th percentile, in frame intervals
constexpr double kFirstFrameMs = 15000.0;
// Distinct Tops, so that each frame's range tells which change it shows.
constexpr int kDistinctTops = 60;

const char* const kUnshownFigure = "live view: frames unshown";
const char* const kUnshownGoalText = "<= 1 % of the frames the camera delivered";
const char* const kChangeFigure = "live view: a change of the range shown";
const char* const kChangeGoalText = "<= 2 frame intervals at the 90th percentile";

settings::ChromaKeyBounds RangeOf(int change) {
    return settings::ChromaKeyBounds{{90, 88, 75}, {150 + change % kDistinctTops, 110, 101}};
}

// Handles messages as they come, sleeping meanwhile, until `untilMs`.
void PumpUntilTime(double untilMs) {
    for (double now = NowMs(); now < untilMs; now = NowMs()) {
        const DWORD wait = static_cast<DWORD>(std::min(untilMs - now, 5.0)) + 1;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
        testing_support::PumpMessages();
    }
}

struct Change {
    std::uint64_t deliveredAt = 0;           // frames the sink had delivered when it was typed
    std::optional<std::uint64_t> intervals;  // until the first frame keyed with it
};

struct Run {
    std::vector<Change> changes;
    std::uint64_t shown = 0;
    capture::FrameCounts start;
    capture::FrameCounts end;
    capture::VideoFormat format;
};

// The range typed into the page at its rate, the preview showing the camera
// meanwhile; every frame shown is matched to the latest change with its range.
Run RunLiveView(Main_page& window, KeyPreviewDlg& preview) {
    Run run;
    int typed = 0;
    preview.onFrameShown = [&](std::uint64_t number, const settings::ChromaKeyBounds& range) {
        ++run.shown;
        for (int i = typed - 1; i >= 0 && i >= typed - kDistinctTops; --i) {
            if (RangeOf(i) == range) {
                Change& change = run.changes[static_cast<std::size_t>(i)];
                if (!change.intervals && number > change.deliveredAt) {
                    change.intervals = number - change.deliveredAt;
                }
                break;
            }
        }
    };
    run.start = preview.LiveFrameCounts().sink;
    const double start = NowMs();
    const double step = 1000.0 / kChangesPerSecond;
    for (; typed * step < kRunMs; ++typed) {
        PumpUntilTime(start + typed * step);
        run.changes.push_back(Change{preview.LiveFrameCounts().sink.delivered, std::nullopt});
        window.m_pageChroma.TypeRange(RangeOf(typed));
    }
    PumpUntilTime(start + kRunMs);
    run.end = preview.LiveFrameCounts().sink;
    preview.onFrameShown = nullptr;
    run.format = preview.LiveFrame().format;
    return run;
}

void NotMeasured(Report& report, const std::string& why) {
    report.NotMeasured(kUnshownFigure, kUnshownGoalText, why);
    report.NotMeasured(kChangeFigure, kChangeGoalText, why);
}

void ReportRun(Report& report, const Run& run) {
    const double fps =
        run.format.frameInterval > 0 ? 1e7 / static_cast<double>(run.format.frameInterval) : 0.0;
    report.Info(Format("the camera's stream: %d x %d at %.1f frames a second", run.format.width,
                       run.format.height, fps));
    const std::uint64_t delivered = run.end.delivered - run.start.delivered;
    const std::uint64_t unshown = delivered > run.shown ? delivered - run.shown : 0;
    const double share =
        delivered > 0 ? 100.0 * static_cast<double>(unshown) / static_cast<double>(delivered) : 100.0;
    report.Goal(kUnshownFigure,
                Format("%d of %d delivered (%.2f %%); %d shown", static_cast<int>(unshown),
                       static_cast<int>(delivered), share, static_cast<int>(run.shown)),
                kUnshownGoalText, delivered > 0 && share <= kUnshownGoal);

    // A change that no frame showed before the next one came counts as never shown.
    std::vector<double> intervals;
    std::size_t neverShown = 0;
    for (const Change& change : run.changes) {
        if (change.intervals) {
            intervals.push_back(static_cast<double>(*change.intervals));
        } else {
            intervals.push_back(1e9);
            ++neverShown;
        }
    }
    std::sort(intervals.begin(), intervals.end());
    const double p90 = intervals[std::min(intervals.size() - 1, intervals.size() * 9 / 10)];
    const double median = intervals[intervals.size() / 2];
    const std::string measured =
        p90 >= 1e9 ? Format("more than 10 %% of %d changes never shown", static_cast<int>(intervals.size()))
                   : Format("%.0f at the 90th percentile, %.0f at the median, of %d changes (%d never shown)",
                            p90, median, static_cast<int>(intervals.size()), static_cast<int>(neverShown));
    report.Goal(kChangeFigure, measured, kChangeGoalText, p90 <= kIntervalsGoal);
}

}  // namespace

void BenchLiveView(Report& report, Main_page& window) {
    report.Section(
        Format("Key preview, the emulated camera live at 1080p60 for %.0f s while the range changes "
               "%.0f times a second",
               kRunMs / 1000.0, kChangesPerSecond));
    const bool wasRegistered = sim::CameraRegistered();
    if (!wasRegistered) {
        const std::wstring failure = sim::RegisterCamera();
        if (!failure.empty()) {
            NotMeasured(report, "the emulated camera did not register: " +
                                    std::string(failure.begin(), failure.end()));
            return;
        }
    }
    window.m_pageChroma.TypeRange(RangeOf(0));
    window.SendMessage(WM_SYSCOMMAND, IDM_KEY_PREVIEW, 0);
    testing_support::PumpMessages();
    KeyPreviewDlg* preview = window.m_pKeyPreview.get();
    if (preview == nullptr || preview->GetSafeHwnd() == nullptr) {
        NotMeasured(report, "the key preview did not open");
    } else {
        testing_support::ChooseRadio(*preview, IDC_KP_SOURCE_CAMERA);
        const double deadline = NowMs() + kFirstFrameMs;
        while (preview->LiveFrameCounts().shown < 2 && NowMs() < deadline) {
            PumpUntilTime(NowMs() + 20.0);
        }
        if (preview->LiveFrameCounts().shown < 2) {
            NotMeasured(report, "the camera showed no frame");
        } else {
            PumpUntilTime(NowMs() + 500.0);  // past the stream's start
            ReportRun(report, RunLiveView(window, *preview));
        }
        preview->SendMessage(WM_CLOSE);
        testing_support::PumpMessages();
    }
    capture::WaitForBackgroundStops();  // the camera let go before it is unplugged
    if (!wasRegistered) {
        sim::UnregisterCamera();
    }
}

}  // namespace bench
