// A full repaint of the chroma key page, the real page of the real main
// window, in turns with two floors: the page's own template made with a bare
// dialog procedure (the same controls, styles and size), and a bare dialog of
// the page's client size without controls. Each window is invalidated whole
// (background erase included) and painted at once through UpdateWindow, and
// its own WM_PAINT is timed around its window procedure. Beyond the bare
// page's, the page's WM_PAINT is the program's own: its colour swatches, the
// framework's dispatch and its check for a default painting; the dialog
// without controls shows what the page's children cost the erase itself.
// The whole UpdateWindow, which also repaints the controls, is shown beside it.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "BareDialog.h"
#include "BenchClock.h"
#include "Benchmarks.h"
#include "PaintTiming.h"
#include "app/MainPage.h"
#include "res/resource.h"

namespace bench {
namespace {

constexpr int kTurns = 200;
constexpr int kWarmUpTurns = 5;
constexpr double kGoalRatio = 1.5;  // the page's WM_PAINT against its template's, bare

INT_PTR CALLBACK BarePageProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// Top-level windows that overlap clip each other's painting, so each floor
// is placed where it covers nothing of the main window, nor the other floor,
// and is itself wholly on the screen: one of the four places beside the main
// window. False when the screen has no free place of that size.
bool PlaceBeside(HWND window, HWND main, int width, int height, int& used) {
    RECT around{};
    ::GetWindowRect(main, &around);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    const int top = std::max(0, std::min(static_cast<int>(around.top), screenHeight - height));
    const int left = std::max(0, std::min(static_cast<int>(around.left), screenWidth - width));
    const POINT places[] = {
        {around.right, top}, {around.left - width, top}, {left, around.bottom}, {left, around.top - height}};
    for (int i = 0; i < 4; ++i) {
        const POINT place = places[i];
        if ((used & (1 << i)) != 0 || place.x < 0 || place.y < 0 || place.x + width > screenWidth ||
            place.y + height > screenHeight) {
            continue;
        }
        used |= 1 << i;
        ::SetWindowPos(window, HWND_TOP, place.x, place.y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        return true;
    }
    return false;
}

// The two floors, beside the main window, destroyed with this.
struct Floors {
    HWND bare = nullptr;      // a dialog of the page's client size, no controls
    HWND pageHost = nullptr;  // a popup holding the page's template, bare
    HWND barePage = nullptr;

    explicit Floors(HWND page) {
        HWND main = ::GetAncestor(page, GA_ROOT);
        RECT client{};
        ::GetClientRect(page, &client);
        RECT frame{};
        ::GetWindowRect(page, &frame);
        int used = 0;
        bare = CreateBareDialog(nullptr, WS_POPUP);
        pageHost = CreateBareDialog(nullptr, WS_POPUP);
        if (pageHost != nullptr) {
            barePage = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_QUORVIN_DIALOG),
                                            pageHost, BarePageProc, 0);
        }
        const int frameWidth = frame.right - frame.left;
        const int frameHeight = frame.bottom - frame.top;
        if (bare == nullptr || barePage == nullptr ||
            !PlaceBeside(bare, main, client.right, client.bottom, used) ||
            !PlaceBeside(pageHost, main, frameWidth, frameHeight, used)) {
            Destroy();
            return;
        }
        ::SetWindowPos(barePage, nullptr, 0, 0, frameWidth, frameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ~Floors() { Destroy(); }
    Floors(const Floors&) = delete;
    Floors& operator=(const Floors&) = delete;

    bool Made() const { return bare != nullptr && barePage != nullptr; }

private:
    void Destroy() {
        for (HWND* window : {&bare, &pageHost}) {
            if (*window != nullptr) {
                ::DestroyWindow(*window);
                *window = nullptr;
            }
        }
        barePage = nullptr;  // destroyed with its host
    }
};

}  // namespace

void BenchPaint(Report& report, Main_page& window) {
    report.Section(
        Format("Chroma key page, full repaint (RedrawWindow + UpdateWindow), in turns with its own template "
               "made with a bare dialog procedure and with a bare dialog of its client size; median of %d "
               "turns",
               kTurns));
    const std::string figure = "WM_PAINT of the page / its template, bare";
    const std::string goal = Format("<= x%.1f", kGoalRatio);
    HWND page = window.m_pageChroma.GetSafeHwnd();
    if (page == nullptr || !::IsWindowVisible(page)) {
        report.NotMeasured(figure, goal, "the page is not shown");
        return;
    }
    const Floors floors(page);
    if (!floors.Made()) {
        report.NotMeasured(figure, goal, "no room on the screen for the floors beside the window");
        return;
    }
    std::vector<double> pagePaints, barePagePaints, barePaints, pageWhole, barePageWhole;
    bool paintedEachTurn = true;
    {
        std::vector<double> paints;
        const PaintTimer pageTimer(page, paints);
        const PaintTimer barePageTimer(floors.barePage, paints);
        const PaintTimer bareTimer(floors.bare, paints);
        for (int i = 0; i < kWarmUpTurns + kTurns && pageTimer.Installed() && barePageTimer.Installed() &&
                        bareTimer.Installed();
             ++i) {
            const Repainted p = Repaint(page, paints);
            const Repainted t = Repaint(floors.barePage, paints);
            const Repainted b = Repaint(floors.bare, paints);
            paintedEachTurn = paintedEachTurn && p.painted && t.painted && b.painted;
            if (i >= kWarmUpTurns) {
                pagePaints.push_back(p.paintMs);
                barePagePaints.push_back(t.paintMs);
                barePaints.push_back(b.paintMs);
                pageWhole.push_back(p.wholeMs);
                barePageWhole.push_back(t.wholeMs);
            }
        }
    }
    if (!paintedEachTurn || pagePaints.size() != static_cast<std::size_t>(kTurns)) {
        report.NotMeasured(figure, goal, "a window did not paint at each repaint");
        return;
    }
    report.Info(
        Format("whole UpdateWindow, the controls included: the page %.3f ms, its template bare %.3f ms; %s",
               Median(pageWhole), Median(barePageWhole),
               RatioWithSpread(RatiosOfPairs(pageWhole, barePageWhole)).c_str()));
    report.Info(
        Format("WM_PAINT of a bare dialog of the page's client size, without controls: %.3f ms; the "
               "page's %s of it",
               Median(barePaints), RatioWithSpread(RatiosOfPairs(pagePaints, barePaints)).c_str()));
    report.Info(
        "beyond its template's bare erase, the page's WM_PAINT reads its nine R, G, B boxes and paints its "
        "three colour swatches");
    const PairRatios ratio = RatiosOfPairs(pagePaints, barePagePaints);
    report.Goal(figure,
                Format("%.3f ms against %.3f ms, %s", Median(pagePaints), Median(barePagePaints),
                       RatioWithSpread(ratio).c_str()),
                goal, ratio.median <= kGoalRatio);
}

}  // namespace bench
