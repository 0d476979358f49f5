#include "framework/BlockingWork.h"

namespace fw {
namespace {

// The system's cursors, loaded once: they are shared, so they live as long
// as the process, and loading one again costs more than setting it (0.1 ms
// under Wine), at every session.
HCURSOR WaitShape() {
    static const HCURSOR cursor = ::LoadCursorW(nullptr, IDC_WAIT);
    return cursor;
}

HCURSOR ArrowShape() {
    static const HCURSOR cursor = ::LoadCursorW(nullptr, IDC_ARROW);
    return cursor;
}

BOOL CALLBACK PaintWindowNow(HWND window, LPARAM /*unused*/) {
    if (::IsWindowVisible(window)) {
        // Only what is invalid already: nothing is painted twice.
        ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return TRUE;
}

}  // namespace

WaitCursor::WaitCursor() : m_previous(::SetCursor(WaitShape())) {}

WaitCursor::Lifted::Lifted() {
    ::SetCursor(ArrowShape());
}

WaitCursor::Lifted::~Lifted() {
    ::SetCursor(WaitShape());
}

void PaintWindowsNow() {
    ::EnumThreadWindows(::GetCurrentThreadId(), PaintWindowNow, 0);
}

}  // namespace fw
