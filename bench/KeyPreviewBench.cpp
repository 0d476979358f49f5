// Repainting the key preview's plane against the chroma key page's repaint,
// the real windows of the real main window, taken in turns in one run so
// that the machine's speed cancels out. Each WM_PAINT is timed around its
// window procedure, the whole window invalidated first. The plane's picture
// is made when the range or Y changes, not at a repaint; what following a
// change costs is shown beside the goal.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "BenchClock.h"
#include "Benchmarks.h"
#include "app/KeyPreviewDlg.h"
#include "app/MainPage.h"
#include "res/resource.h"
#include "tests/support/WindowDriving.h"

namespace bench {
namespace {

constexpr int kRepaints = 200;
constexpr int kFollows = 40;
constexpr double kGoal = 2.0;  // at most this many times the page's repaint
constexpr UINT_PTR kTimerId = 2;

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

}  // namespace

void BenchKeyPreview(Report& report, Main_page& window) {
    report.Section(
        Format("Key preview: the Cb-Cr plane's repaint against the chroma key page's; median of %d each",
               kRepaints));
    // A typical green-screen range, so that the plane holds keyed cells, the box and every mark.
    window.m_pageChroma.TypeRange(settings::ChromaKeyBounds{{40, 16, 16}, {200, 110, 110}});
    window.SendMessage(WM_SYSCOMMAND, IDM_KEY_PREVIEW, 0);
    testing_support::PumpMessages();
    HWND page = window.m_pageChroma.GetSafeHwnd();
    HWND plane = window.m_pKeyPreview ? window.m_pKeyPreview->m_plane.GetSafeHwnd() : nullptr;
    if (plane == nullptr || !::IsWindowVisible(plane) || !::IsWindowVisible(page)) {
        report.NotMeasured("WM_PAINT of the plane", "<= 2x the page's",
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
    // Following a change of the range: the keyed set, the share, the named
    // colours, the plane's picture and its repaint.
    std::vector<double> follows;
    for (int i = 0; i < kFollows; ++i) {
        const int top = 190 + i % 2 * 10;
        window.m_pageChroma.TypeRange(settings::ChromaKeyBounds{{40, 16, 16}, {top, 110, 110}});
        const double start = NowMs();
        testing_support::PumpMessages();
        ::UpdateWindow(plane);
        follows.push_back(NowMs() - start);
    }
    ::RemoveWindowSubclass(page, TimePaint, kTimerId);
    ::RemoveWindowSubclass(plane, TimePaint, kTimerId);
    RECT client{};
    ::GetClientRect(plane, &client);
    ::SendMessageW(window.m_pKeyPreview->GetSafeHwnd(), WM_CLOSE, 0, 0);
    testing_support::PumpMessages();

    if (planePaints.size() < static_cast<std::size_t>(kRepaints) ||
        pagePaints.size() < static_cast<std::size_t>(kRepaints)) {
        report.NotMeasured("WM_PAINT of the plane", "<= 2x the page's",
                           "a window did not paint at each repaint");
        return;
    }
    report.Info(
        Format("WM_PAINT of the chroma key page: %.3f ms; following a change of the range (keyed set, "
               "shares, plane, repaint): %.2f ms",
               Median(pagePaints), Median(follows)));
    const double ratio = Median(planePaints) / Median(pagePaints);
    report.Goal(Format("WM_PAINT of the plane (%ld x %ld pixels)", client.right, client.bottom),
                Format("%.3f ms, %.2fx the page's", Median(planePaints), ratio), "<= 2x the page's",
                ratio <= kGoal);
}

}  // namespace bench
