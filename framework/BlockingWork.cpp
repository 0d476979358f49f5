#include "framework/BlockingWork.h"

namespace fw {
namespace {

BOOL CALLBACK PaintWindowNow(HWND window, LPARAM /*unused*/) {
    if (::IsWindowVisible(window)) {
        // Only what is invalid already: nothing is painted twice.
        ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return TRUE;
}

}  // namespace

void PaintWindowsNow() {
    ::EnumThreadWindows(::GetCurrentThreadId(), PaintWindowNow, 0);
}

}  // namespace fw
