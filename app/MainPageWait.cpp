// Waiting for the device: the main window's part as the sessions' host. A
// page's Read or Set and Save or Load settings run their sessions on the
// window's one thread, which then blocks for half a second or more a
// session, so nothing of the window moves meanwhile. What the user is to see
// during the wait is set up when it begins: the wait cursor, the window
// painted as it now is (the area a file dialog covered included), the last
// result gone where the action reports one of its own. A wait that ends with
// the text the Result box showed before it flashes the box, so that a second
// "Read ok" is seen as the new result it is.
#include "app/MainPage.h"

namespace {

constexpr UINT_PTR kResultFlashTimer = 1;
constexpr UINT kResultFlashMs = 250;

}  // namespace

void Main_page::ReportResult(const std::wstring& text) {
    SetResultText(text);
    if (m_waitCursor) {
        // Seen at once, though the next session of the run blocks the thread.
        ::UpdateWindow(m_editResult.GetSafeHwnd());
    }
}

void Main_page::WaitBegins(bool resultFollows) {
    m_resultBeforeWait = m_editResult.GetWindowText();
    if (resultFollows) {
        SetResultText(L"");
    }
    m_waitCursor.emplace();
    fw::PaintWindowsNow();
}

void Main_page::WaitEnds() {
    m_waitCursor.reset();
    const std::wstring result = m_editResult.GetWindowText();
    if (!result.empty() && result == m_resultBeforeWait) {
        FlashResult();
    }
}

// The box in the highlight colours for a moment, its text as it is.
void Main_page::FlashResult() {
    HWND box = m_editResult.GetSafeHwnd();
    if (box == nullptr) {
        return;
    }
    m_resultFlashing = true;
    ::InvalidateRect(box, nullptr, TRUE);
    ::UpdateWindow(box);  // now: the next action may block the thread at once
    ::SetTimer(m_hWnd, kResultFlashTimer, kResultFlashMs, nullptr);
}

void Main_page::OnTimer(UINT_PTR id) {
    if (id != kResultFlashTimer) {
        Default();
        return;
    }
    ::KillTimer(m_hWnd, kResultFlashTimer);
    m_resultFlashing = false;
    ::InvalidateRect(m_editResult.GetSafeHwnd(), nullptr, TRUE);
}

HBRUSH Main_page::OnCtlColorStatic(HDC dc, HWND control) {
    if (!m_resultFlashing || control == nullptr || control != m_editResult.GetSafeHwnd()) {
        Default();
        return nullptr;
    }
    ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
    return ::GetSysColorBrush(COLOR_HIGHLIGHT);  // the system's own: never deleted
}

// The user answers a message box before the work goes on: it is no wait.
void Main_page::ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption) const {
    std::optional<fw::WaitCursor::Lifted> arrow;
    if (m_waitCursor) {
        arrow.emplace();
    }
    ::MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}
