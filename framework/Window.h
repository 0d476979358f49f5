// CWnd: a thin, non-owning view of a window handle. Copying it copies the
// view; the window belongs to whoever created it.
#pragma once

#include <windows.h>

#include <string>

namespace fw {

class CWnd {
public:
    CWnd() = default;
    explicit CWnd(HWND hwnd) : m_hWnd(hwnd) {}

    HWND GetSafeHwnd() const { return m_hWnd; }
    explicit operator bool() const { return m_hWnd != nullptr; }
    void Attach(HWND hwnd) { m_hWnd = hwnd; }

    std::wstring GetWindowText() const;
    void SetWindowText(const std::wstring& text) const;
    // Writes an integer as plain decimal text (no padding, sign only if negative).
    void SetWindowInt(int value) const;

    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

    void EnableWindow(bool enable) const { ::EnableWindow(m_hWnd, enable ? TRUE : FALSE); }
    bool IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd) != FALSE; }
    bool IsWindowVisible() const { return ::IsWindowVisible(m_hWnd) != FALSE; }
    void ShowWindow(int command) const { ::ShowWindow(m_hWnd, command); }
    void Invalidate(bool erase = true) const { ::InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE); }
    void MoveWindow(int x, int y, int width, int height, bool repaint = true) const {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint ? TRUE : FALSE);
    }
    void SetWindowPos(HWND after, int x, int y, int width, int height, UINT flags) const {
        ::SetWindowPos(m_hWnd, after, x, y, width, height, flags);
    }

    RECT GetClientRect() const;
    RECT GetWindowRect() const;
    // This window's rectangle on screen, in the client coordinates of `other`.
    RECT GetRectIn(HWND other) const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }

protected:
    HWND m_hWnd = nullptr;
};

}  // namespace fw
