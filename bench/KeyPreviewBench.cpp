// The key preview against the chroma key page's repaint, the real windows of
// the real main window, taken in turns in one run so that the machine's speed
// cancels out: the plane's repaint, and following a change of the range,
// without a picture and with one whose backdrop and subject are marked. Each
// WM_PAINT is timed around its window procedure, the whole window
// invalidated first.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "BenchClock.h"
#include "Benchmarks.h"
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
constexpr UINT_PTR kTimerId = 2;
// A frame of video, as a capture gives it.
constexpr int kPictureWidth = 1920;
constexpr int kPictureHeight = 1080;

std::wstring g_picturePath;

// Adds the time of each WM_PAINT to the vector that `times` points at.
LRESULT CALLBACK TimePaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR times) {
    if (message != WM_PAINT) {
        return ::DefSubclassProc(window, message, wParam, lParam);
    }
    const double start = NowMs();
    const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
    reinterpret_cast<std::vector<double>*>(times)->push_back(NowMs() - start);
    return result;
}

void Repaint(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    ::UpdateWindow(window);
}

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
struct Ratio {
    double median;
    double low;   // the pairs' lower quartile
    double high;  // and upper
};
struct Turns {
    std::vector<double> follows;
    std::vector<double> pagePaints;  // the page's repaint in each turn

    bool Complete() const {
        return follows.size() == static_cast<std::size_t>(kFollows) &&
               pagePaints.size() == static_cast<std::size_t>(kFollows);
    }
    struct Ratio Ratio() const {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < follows.size() && i < pagePaints.size(); ++i) {
            ratios.push_back(follows[i] / (pagePaints[i] > 0.0 ? pagePaints[i] : 1e-9));
        }
        std::sort(ratios.begin(), ratios.end());
        return {Median(follows) / Median(pagePaints), ratios[ratios.size() / 4],
                ratios[3 * ratios.size() / 4]};
    }
};

// `paints` collects the page's WM_PAINT times.
Turns FollowTurns(Main_page& window, HWND page, HWND plane, std::vector<double>& paints) {
    Turns turns;
    for (int i = 0; i < kFollows; ++i) {
        paints.clear();
        Repaint(page);
        if (!paints.empty()) {
            turns.pagePaints.push_back(paints.back());
        }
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
    ::SetWindowSubclass(page, TimePaint, kTimerId, reinterpret_cast<DWORD_PTR>(&pagePaints));
    ::SetWindowSubclass(plane, TimePaint, kTimerId, reinterpret_cast<DWORD_PTR>(&planePaints));
    Repaint(plane);  // its picture at its size, made once
    planePaints.clear();
    for (int i = 0; i < kRepaints; ++i) {
        Repaint(page);
        Repaint(plane);
    }
    ::RemoveWindowSubclass(plane, TimePaint, kTimerId);
    const std::vector<double> planeRuns = planePaints;
    const std::vector<double> pageRuns = pagePaints;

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
    const Turns withPicture = marked ? FollowTurns(window, page, plane, pagePaints) : Turns{};
    ::RemoveWindowSubclass(page, TimePaint, kTimerId);
    RECT client{};
    ::GetClientRect(plane, &client);
    ::SendMessageW(preview->GetSafeHwnd(), WM_CLOSE, 0, 0);
    testing_support::PumpMessages();

    if (planeRuns.size() < static_cast<std::size_t>(kRepaints) ||
        pageRuns.size() < static_cast<std::size_t>(kRepaints)) {
        report.NotMeasured("WM_PAINT of the plane", "<= 2x the page's",
                           "a window did not paint at each repaint");
    } else {
        report.Info(Format("WM_PAINT of the chroma key page: %.3f ms", Median(pageRuns)));
        const double ratio = Median(planeRuns) / Median(pageRuns);
        report.Goal(Format("WM_PAINT of the plane (%ld x %ld pixels)", client.right, client.bottom),
                    Format("%.3f ms, %.2fx the page's", Median(planeRuns), ratio), "<= 2x the page's",
                    ratio <= kPlaneGoal);
    }
    if (!bare.Complete()) {
        report.NotMeasured("following a change of the range", "<= 8x the page's WM_PAINT",
                           "the page did not paint at each turn");
        return;
    }
    const Ratio follow = bare.Ratio();
    report.Goal("following a change of the range",
                Format("%.2f ms, %.2fx the page's WM_PAINT (%.3f ms; pairs from %.2fx to %.2fx)",
                       Median(bare.follows), follow.median, Median(bare.pagePaints), follow.low, follow.high),
                "<= 8x the page's WM_PAINT", follow.median <= kFollowGoal);
    if (withPicture.Complete()) {
        const Ratio picture = withPicture.Ratio();
        report.Info(
            Format("the same with a %d x %d picture, its backdrop and subject marked: %.2f ms, %.2fx the "
                   "page's WM_PAINT (pairs from %.2fx to %.2fx)",
                   kPictureWidth, kPictureHeight, Median(withPicture.follows), picture.median, picture.low,
                   picture.high));
    } else {
        report.Info("the same with a marked picture: not measured, the picture was not shown");
    }
}

}  // namespace bench
