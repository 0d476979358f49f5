// Thin views of the common controls the pages use. Each adds only the
// operations the program needs; the control belongs to its dialog.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "framework/Window.h"

namespace fw {

class CEdit : public CWnd {};

class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int state) const { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }
    bool IsChecked() const { return GetCheck() == BST_CHECKED; }
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, bool redraw) const {
        SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
        SendMessage(TBM_SETRANGEMAX, redraw ? TRUE : FALSE, maximum);
    }
    // Sends no scroll notification back: setting a position never starts a page rule.
    void SetPos(int position, bool redraw = true) const {
        SendMessage(TBM_SETPOS, redraw ? TRUE : FALSE, position);
    }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
};

class CTabCtrl : public CWnd {
public:
    void InsertItem(int index, const std::wstring& text) const;
    RECT GetItemRect(int index) const;
    int GetCurSel() const { return TabCtrl_GetCurSel(m_hWnd); }
    void SetCurSel(int index) const { TabCtrl_SetCurSel(m_hWnd, index); }
    int GetItemCount() const { return TabCtrl_GetItemCount(m_hWnd); }
    std::wstring GetItemText(int index) const;
};

}  // namespace fw
