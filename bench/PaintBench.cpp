// A full repaint of the chroma key page, the real page of the real main
// window: the whole page invalidated (background erase included) and painted
// at once through UpdateWindow. The page's own WM_PAINT (erase, swatches and
// the dialog's default painting) is timed around its window procedure; the
// whole UpdateWindow, which also repaints the page's controls, is shown
// beside it with a bare dialog of the same size.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "BareDialog.h"
#include "BenchClock.h"
#include "Benchmarks.h"
#include "app/MainPage.h"

namespace bench {
namespace {

constexpr int kRepaints = 200;
constexpr double kGoalMs = 1.0;
constexpr UINT_PTR kTimerId = 1;

std::vector<double>* g_paintTimes = nullptr;

LRESULT CALLBACK TimePaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message != WM_PAINT || g_paintTimes == nullptr) {
        return ::DefSubclassProc(window, message, wParam, lParam);
    }
    const double start = NowMs();
    const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
    g_paintTimes->push_back(NowMs() - start);
    return result;
}

// A child dialog without controls, placed over `page`.
HWND CreateBareDialogOver(HWND page) {
    HWND parent = ::GetParent(page);
    HWND bare = CreateBareDialog(parent, WS_CHILD | WS_BORDER);
    if (bare != nullptr) {
        RECT rect{};
        ::GetWindowRect(page, &rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        ::SetWindowPos(bare, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_SHOWWINDOW);
    }
    return bare;
}

// Milliseconds of each full repaint of `window`.
std::vector<double> Repaints(HWND window) {
    std::vector<double> times;
    for (int i = 0; i < kRepaints; ++i) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        const double start = NowMs();
        ::UpdateWindow(window);
        times.push_back(NowMs() - start);
    }
    return times;
}

}  // namespace

void BenchPaint(Report& report, Main_page& window) {
    report.Section(
        Format("Chroma key page, full repaint (RedrawWindow + UpdateWindow); median of %d", kRepaints));
    HWND page = window.m_pageChroma.GetSafeHwnd();
    if (page == nullptr || !::IsWindowVisible(page) || !::SetWindowSubclass(page, TimePaint, kTimerId, 0)) {
        report.NotMeasured("WM_PAINT of the page", "< 1 ms", "the page is not shown");
        return;
    }
    std::vector<double> paints;
    g_paintTimes = &paints;
    const std::vector<double> whole = Repaints(page);
    g_paintTimes = nullptr;
    ::RemoveWindowSubclass(page, TimePaint, kTimerId);

    if (HWND bare = CreateBareDialogOver(page)) {
        const std::vector<double> bareWhole = Repaints(bare);
        ::DestroyWindow(bare);
        report.Info(
            Format("whole UpdateWindow, the page's controls included: %.3f ms; a bare dialog of its "
                   "size: %.3f ms",
                   Median(whole), Median(bareWhole)));
    }
    if (paints.size() != static_cast<std::size_t>(kRepaints)) {
        report.NotMeasured("WM_PAINT of the page", "< 1 ms", "the page did not paint once per repaint");
        return;
    }
    const double median = Median(paints);
    report.Goal("WM_PAINT of the page", Format("%.3f ms", median), "< 1 ms", median < kGoalMs);
}

}  // namespace bench
