/*
 * Turns Win32's buffer and out-parameter calls for a window's text and rectangles into plain
 * return values.
 */
#include "framework/Window.h"

namespace fw {

std::wstring CWnd::GetWindowText() const {
    const int length = ::GetWindowTextLengthW(m_hWnd);
    if (length <= 0) {
        return {};
    }
    // GetWindowTextW counts the terminator in its limit, so 5 characters need room for 6; the
    // resize below drops the spare.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

void CWnd::SetWindowText(const std::wstring& text) const {
    ::SetWindowTextW(m_hWnd, text.c_str());
}

void CWnd::SetWindowInt(int value) const {
    SetWindowText(std::to_wstring(value));
}

RECT CWnd::GetClientRect() const {
    RECT rect{};
    ::GetClientRect(m_hWnd, &rect);
    return rect;
}

RECT CWnd::GetWindowRect() const {
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    return rect;
}

// MapWindowPoints takes the RECT as its two corner points, hence the count of 2.
RECT CWnd::GetRectIn(HWND other) const {
    RECT rect = GetWindowRect();
    ::MapWindowPoints(HWND_DESKTOP, other, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace fw
