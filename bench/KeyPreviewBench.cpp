// The key preview against the chroma key page's repaint, the real windows of
// the real main window, taken in turns in one run so that the machine's speed
// cancels out: the plane's repaint, and following a change of the range,
// without a picture and with one whose backdrop and subject are marked. Each
// WM_PAINT is timed around its window procedure, the whole window
// invalidated first.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "Benchmarks.h"
#include "PaintTiming.h"
#include "StudioShot.h"
#include "app/keypreview/KeyPreviewDlg.h"
#include "app/MainPage.h"
#include "app/SettingsFileDialog.h"
#include "framework/Picture.h"
#include "res/resource.h"
#include "harness/ProcessFiles.h"
#include "harness/WindowDriving.h"

namespace bench {
namespace {

constexpr int kRepaints = 200;
constexpr int kFollows = 60;
constexpr double kPlaneGoal = 2.0;   // at most this many times the page's repaint
constexpr double kFollowGoal = 8.0;  // at most this many times the page's repaint
// A frame of video, as a capture gives it.
constexpr int kPictureWidth = 1920;
constexpr int kPictureHeight = 1080;

std::wstring g_picturePath;

// A drag over the picture from one pixel to another, as the mouse sends it.
void Drag(KeyPictureControl& picture, KeyPictureControl::Pixel from, KeyPictureControl::Pixel to) {
    const POINT a = picture.PointOf(from);
    const POINT b = picture.PointOf(to);
    ::SendMessageW(picture.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
    ::SendMessageW(picture.GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    ::SendMessageW(picture.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
}

void Click(KeyPreviewDlg& preview, int id) {
    preview.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(preview.GetDlgItem(id)));
    testing_support::PumpMessages();
}

// A studio shot opened in the preview as a user opens a file, its backdrop
// on either side of the subject and the subject marked. False when it is not shown.
bool OpenMarkedPicture(KeyPreviewDlg& preview) {
    fw::Picture picture;
    picture.width = kPictureWidth;
    picture.height = kPictureHeight;
    picture.bgra = StudioShot(kPictureWidth, kPictureHeight);
    std::wstring message;
    if (!fw::WritePngFile(picture, g_picturePath, message)) {
        return false;
    }
    const app::SettingsFileChooser previous = app::SetSettingsFileChooserForTests(
        [](HWND, app::SettingsFileDialog) { return std::optional<std::wstring>(g_picturePath); });
    Click(preview, IDC_KP_OPEN);
    app::SetSettingsFileChooserForTests(previous);
    if (preview.ShownPicture() == nullptr) {
        return false;
    }
    auto mark = [&](const settings::SampleRect& r) {
        Drag(preview.m_picture, {r.x, r.y}, {r.x + r.width - 1, r.y + r.height - 1});
    };
    mark(LeftOfSubject(kPictureWidth, kPictureHeight));
    mark(RightOfSubject(kPictureWidth, kPictureHeight));
    Click(preview, IDC_KP_DRAW_SUBJECT);
    mark(Subject(kPictureWidth, kPictureHeight));
    testing_support::PumpMessages();
    return preview.m_picture.Marks().size() == 3;
}

// Turns of the page's repaint and the preview's following a change of the
// range, one after the other.
struct Turns {
    bool complete = true;  // the page painted at each turn
    std::vector<double> follows;
    std::vector<double> pagePaints;  // the page's repaint in each turn
};

// `paints` is the vector the page's PaintTimer collects into.
Turns FollowTurns(Main_page& window, HWND page, HWND plane, std::vector<double>& paints) {
    Turns turns;
    for (int i = 0; i < kFollows; ++i) {
        const Repainted pageRepaint = Repaint(page, paints);
        turns.complete = turns.complete && pageRepaint.painted;
        turns.pagePaints.push_back(pageRepaint.paintMs);
        const int top = 190 + i % 2 * 10;
        window.m_pageChroma.TypeRange(settings::ChromaKeyBounds{{40, 16, 16}, {top, 110, 110}});
        ::RedrawWindow(page, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const double start = NowMs();
        testing_support::PumpMessages();
        ::UpdateWindow(plane);
        turns.follows.push_back(NowMs() - start);
    }
    return turns;
}

}  // namespace

void BenchKeyPreview(Report& report, Main_page& window) {
    report.Section(Format("Key preview against the chroma key page's repaint, in turns; median of %d and %d",
                          kRepaints, kFollows));
    // A typical green-screen range, so that the plane holds keyed cells, the box and every mark.
    window.m_pageChroma.TypeRange(settings::ChromaKeyBounds{{40, 16, 16}, {200, 110, 110}});
    window.SendMessage(WM_SYSCOMMAND, IDM_KEY_PREVIEW, 0);
    testing_support::PumpMessages();
    HWND page = window.m_pageChroma.GetSafeHwnd();
    KeyPreviewDlg* preview = window.m_pKeyPreview.get();
    HWND plane = preview != nullptr ? preview->m_plane.GetSafeHwnd() : nullptr;
    if (plane == nullptr || !::IsWindowVisible(plane) || !::IsWindowVisible(page)) {
        report.NotMeasured("WM_PAINT of the plane", "<= 2x the page's",
                           "the preview or the page is not shown");
        report.NotMeasured("following a change of the range", "<= 8x the page's WM_PAINT",
                           "the preview or the page is not shown");
        return;
    }
    std::vector<double> pagePaints;
    std::vector<double> planePaints;
    std::vector<double> pageRuns;
    std::vector<double> planeRuns;
    bool paintedEachTurn = true;
    auto pageTimer = std::make_unique<PaintTimer>(page, pagePaints);  // through the follows below
    {
        const PaintTimer planeTimer(plane, planePaints);
        Repaint(plane, planePaints);  // its picture at its size, made once
        for (int i = 0; i < kRepaints; ++i) {
            const Repainted p = Repaint(page, pagePaints);
            const Repainted q = Repaint(plane, planePaints);
            paintedEachTurn = paintedEachTurn && p.painted && q.painted;
            pageRuns.push_back(p.paintMs);
            planeRuns.push_back(q.paintMs);
        }
    }

    // Following a change of one bound, as a trackbar of the page makes it:
    // the keyed set, the share of all colours, the named colours, the plane,
    // and the repaint of all that changed; first as the preview opens,
    // without a picture, then with a picture and its backdrop and subject
    // marked, whose shares follow too. The page's own repaint is done before
    // the clock starts: it is the page's, not the preview's.
    const Turns bare = FollowTurns(window, page, plane, pagePaints);
    g_picturePath = testing_support::TempStatePath(L"bench_picture") + L".png";
    const bool marked = OpenMarkedPicture(*preview);
    ::DeleteFileW(g_picturePath.c_str());
    Turns withPicture;
    withPicture.complete = false;
    if (marked) {
        withPicture = FollowTurns(window, page, plane, pagePaints);
    }
    pageTimer.reset();
    RECT client{};
    ::GetClientRect(plane, &client);
    ::SendMessageW(preview->GetSafeHwnd(), WM_CLOSE, 0, 0);
    testing_support::PumpMessages();

    if (!paintedEachTurn) {
        report.NotMeasured("WM_PAINT of the plane", "<= 2x the page's",
                           "a window did not paint at each repaint");
    } else {
        report.Info(Format("WM_PAINT of the chroma key page: %.3f ms", Median(pageRuns)));
        const PairRatios ratio = RatiosOfPairs(planeRuns, pageRuns);
        report.Goal(Format("WM_PAINT of the plane (%ld x %ld pixels)", client.right, client.bottom),
                    Format("%.3f ms, %s the page's", Median(planeRuns), RatioWithSpread(ratio).c_str()),
                    "<= 2x the page's", ratio.median <= kPlaneGoal);
    }
    if (!bare.complete) {
        report.NotMeasured("following a change of the range", "<= 8x the page's WM_PAINT",
                           "the page did not paint at each turn");
        return;
    }
    const PairRatios follow = RatiosOfPairs(bare.follows, bare.pagePaints);
    report.Goal("following a change of the range",
                Format("%.2f ms, %s the page's WM_PAINT (%.3f ms)", Median(bare.follows),
                       RatioWithSpread(follow).c_str(), Median(bare.pagePaints)),
                "<= 8x the page's WM_PAINT", follow.median <= kFollowGoal);
    if (withPicture.complete) {
        const PairRatios picture = RatiosOfPairs(withPicture.follows, withPicture.pagePaints);
        report.Info(Format(
            "the same with a %d x %d picture, its backdrop and subject marked: %.2f ms, %s the "
            "page's WM_PAINT",
            kPictureWidth, kPictureHeight, Median(withPicture.follows), RatioWithSpread(picture).c_str()));
    } else {
        report.Info("the same with a marked picture: not measured, the picture was not shown");
    }
}

}  // namespace bench
