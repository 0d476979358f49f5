// Times each WM_PAINT of a window around its window procedure, so that the
// figure is the window's own painting and not the wait for the message.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "BenchClock.h"

namespace bench {

class PaintTimer {
public:
    // Adds the time of each WM_PAINT of `window` to `times` while this lives.
    PaintTimer(HWND window, std::vector<double>& times)
        : m_window(window),
          m_installed(window != nullptr &&
                      ::SetWindowSubclass(window, TimePaint, kId, reinterpret_cast<DWORD_PTR>(&times))) {}
    ~PaintTimer() {
        if (m_installed) {
            ::RemoveWindowSubclass(m_window, TimePaint, kId);
        }
    }
    PaintTimer(const PaintTimer&) = delete;
    PaintTimer& operator=(const PaintTimer&) = delete;

    bool Installed() const { return m_installed; }

private:
    static constexpr UINT_PTR kId = 0x9A17;

    static LRESULT CALLBACK TimePaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR times) {
        if (message != WM_PAINT) {
            return ::DefSubclassProc(window, message, wParam, lParam);
        }
        const double start = NowMs();
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        reinterpret_cast<std::vector<double>*>(times)->push_back(NowMs() - start);
        return result;
    }

    HWND m_window;
    bool m_installed;
};

struct Repainted {
    bool painted = false;  // at least one WM_PAINT came
    double paintMs = 0.0;  // the WM_PAINTs' own time
    double wholeMs = 0.0;  // UpdateWindow's, the children's painting included
};

// The whole window invalidated, its background erase included, and painted
// at once; `paints` is the vector its PaintTimer collects into.
inline Repainted Repaint(HWND window, std::vector<double>& paints) {
    paints.clear();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    Repainted repainted;
    repainted.wholeMs = TimeMs([&] { ::UpdateWindow(window); });
    repainted.painted = !paints.empty();
    for (double ms : paints) {
        repainted.paintMs += ms;
    }
    return repainted;
}

}  // namespace bench
