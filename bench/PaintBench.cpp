// A full repaint of the chroma key page, the real page of the real main
// window, against a bare dialog of the page's client size, in turns: each
// window invalidated whole (background erase included) and painted at once
// through UpdateWindow. Each one's own WM_PAINT is timed around its window
// procedure: for the bare dialog that is the erase alone, for the page the
// erase, its colour swatches and the dialog's default painting. The whole
// UpdateWindow, which also repaints the page's controls, is shown beside it.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "BareDialog.h"
#include "BenchClock.h"
#include "Benchmarks.h"
#include "PaintTiming.h"
#include "app/MainPage.h"

namespace bench {
namespace {

constexpr int kTurns = 200;
constexpr int kWarmUpTurns = 5;
constexpr double kGoalRatio = 1.5;  // the page's WM_PAINT against the bare dialog's

// Top-level windows that overlap clip each other's painting, so the bare
// dialog is placed where it covers nothing of the main window and is itself
// wholly on the screen. Null when the screen has no such place.
HWND CreateBareDialogBeside(HWND page) {
    RECT client{};
    ::GetClientRect(page, &client);
    RECT main{};
    ::GetWindowRect(::GetAncestor(page, GA_ROOT), &main);
    const int width = client.right;
    const int height = client.bottom;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    const int top = std::max(0, std::min(static_cast<int>(main.top), screenHeight - height));
    const int left = std::max(0, std::min(static_cast<int>(main.left), screenWidth - width));
    const POINT places[] = {
        {main.right, top}, {main.left - width, top}, {left, main.bottom}, {left, main.top - height}};
    for (const POINT& place : places) {
        if (place.x < 0 || place.y < 0 || place.x + width > screenWidth || place.y + height > screenHeight) {
            continue;
        }
        HWND bare = CreateBareDialog(nullptr, WS_POPUP);
        if (bare != nullptr) {
            ::SetWindowPos(bare, HWND_TOP, place.x, place.y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        }
        return bare;
    }
    return nullptr;
}

}  // namespace

void BenchPaint(Report& report, Main_page& window) {
    report.Section(
        Format("Chroma key page, full repaint (RedrawWindow + UpdateWindow), in turns with a bare dialog "
               "of its client size; median of %d pairs",
               kTurns));
    const std::string figure = "WM_PAINT of the page / bare dialog";
    const std::string goal = Format("<= x%.1f", kGoalRatio);
    HWND page = window.m_pageChroma.GetSafeHwnd();
    if (page == nullptr || !::IsWindowVisible(page)) {
        report.NotMeasured(figure, goal, "the page is not shown");
        return;
    }
    HWND bare = CreateBareDialogBeside(page);
    if (bare == nullptr) {
        report.NotMeasured(figure, goal, "no room on the screen for a bare dialog beside the window");
        return;
    }
    std::vector<double> pagePaints, barePaints, pageWhole, bareWhole;
    bool paintedEachTurn = true;
    {
        std::vector<double> paints;
        const PaintTimer pageTimer(page, paints);
        const PaintTimer bareTimer(bare, paints);
        for (int i = 0; i < kWarmUpTurns + kTurns && pageTimer.Installed() && bareTimer.Installed(); ++i) {
            const Repainted p = Repaint(page, paints);
            const Repainted b = Repaint(bare, paints);
            paintedEachTurn = paintedEachTurn && p.painted && b.painted;
            if (i >= kWarmUpTurns) {
                pagePaints.push_back(p.paintMs);
                barePaints.push_back(b.paintMs);
                pageWhole.push_back(p.wholeMs);
                bareWhole.push_back(b.wholeMs);
            }
        }
    }
    ::DestroyWindow(bare);
    if (!paintedEachTurn || pagePaints.size() != static_cast<std::size_t>(kTurns)) {
        report.NotMeasured(figure, goal, "a window did not paint at each repaint");
        return;
    }
    report.Info(Format(
        "whole UpdateWindow, the page's controls included: %.3f ms; the bare dialog's: %.3f ms; %s",
        Median(pageWhole), Median(bareWhole), RatioWithSpread(RatiosOfPairs(pageWhole, bareWhole)).c_str()));
    report.Info(
        "beyond the bare dialog's erase, the page's WM_PAINT reads its nine R, G, B boxes and paints its "
        "three colour swatches");
    const PairRatios ratio = RatiosOfPairs(pagePaints, barePaints);
    report.Goal(figure,
                Format("%.3f ms against %.3f ms, %s", Median(pagePaints), Median(barePaints),
                       RatioWithSpread(ratio).c_str()),
                goal, ratio.median <= kGoalRatio);
}

}  // namespace bench
