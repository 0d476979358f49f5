// CDialogEx: a dialog built from a template, run modally or created as a
// modeless child. One static dialog procedure finds the object through
// GWLP_USERDATA and routes messages through the class's message table.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/MessageMap.h"
#include "framework/Window.h"

namespace fw {

// The binding step: attaches members to their controls by id.
class CDataExchange {
public:
    explicit CDataExchange(HWND dialog) : m_hDialog(dialog) {}
    HWND Dialog() const { return m_hDialog; }

private:
    HWND m_hDialog;
};

inline void DDX_Control(const CDataExchange& dx, int id, CWnd& control) {
    control.Attach(::GetDlgItem(dx.Dialog(), id));
}

// The module whose resources hold the dialog templates, strings and icons.
HINSTANCE ResourceInstance();

class CDialogEx : public CWnd {
public:
    explicit CDialogEx(UINT templateId) : m_templateId(templateId) {}
    virtual ~CDialogEx();
    CDialogEx(const CDialogEx&) = delete;
    CDialogEx& operator=(const CDialogEx&) = delete;

    // Runs the dialog in its own message loop until EndDialog; returns its result,
    // or -1 when the window could not be created.
    INT_PTR DoModal(HWND owner = nullptr);
    // Creates the dialog as a modeless window (a child when the template says so).
    bool Create(HWND parent);
    void DestroyWindow();

    // Ends a modal run with `result`; a modeless dialog is hidden instead.
    void EndDialog(int result);

    void SetIcon(HICON icon, bool big) const {
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }

    // Keyboard routing (DialogKeyboard.cpp).
    // The dialog under `hwnd` (itself or its nearest dialog ancestor) that this
    // framework created, or null.
    static CDialogEx* FromDescendant(HWND hwnd);
    // The dialog of ours that holds `hwnd` and is not inside another of ours
    // (a page's main window), or null.
    static CDialogEx* OutermostFromDescendant(HWND hwnd);
    // The keyboard's tab stops under `dialog` in template order: its visible,
    // enabled WS_TABSTOP controls, and right after a control the tab stops of
    // the visible dialogs of ours inside it (the pages in the tab control).
    static std::vector<HWND> TabStops(HWND dialog);
    // Keyboard handling for a message of the thread's loop: Tab and Shift+Tab
    // move through the tab stops of the outermost dialog, pages included;
    // Ctrl+Tab and Ctrl+Shift+Tab select the next and the previous tab of its
    // tab control; Alt with a letter presses the control of the visible page
    // that it underlines, also from the outermost dialog's own controls;
    // every other key (Enter and Escape too) goes to the innermost dialog
    // around the focus, so that Escape in a page reaches that page only.
    static bool PreTranslateMessage(MSG& message);

protected:
    virtual void DoDataExchange(CDataExchange& /*dx*/) {}
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual MessageMap GetMessageMap() const { return {}; }
    // In the thread's message loop, before the dialog manager sees a message
    // for this dialog or one of its controls: true when the dialog has taken
    // it, as a shortcut of its own (Ctrl+V).
    virtual bool PreTranslateKeyboard(const MSG& /*message*/) { return false; }

    // Inside a handler: let the system's default dialog handling run as well,
    // once the handler has returned.
    void Default() { m_defaultRequested = true; }
    // For a WM_PAINT handler that paints with its own BeginPaint: asks for the
    // system's default painting only if part of the window is still invalid
    // when this is called. The handler's BeginPaint has validated the window,
    // so usually nothing is, and the system's second BeginPaint and EndPaint,
    // which would draw nothing, are not made. Whatever it is asked for runs
    // after the handler has returned, so after the handler's own EndPaint.
    // Not called OnPaint: the pages' own OnPaint handlers would hide it.
    void DefaultPaintIfStillInvalid() {
        if (::GetUpdateRect(m_hWnd, nullptr, FALSE)) {
            Default();
        }
    }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static bool IsFrameworkDialog(HWND hwnd);
    static bool IsShownAndEnabled(HWND hwnd);
    struct TabEntry {
        HWND hwnd;
        bool tabStop;
    };
    // The visible, enabled controls under `parent` in keyboard order.
    static void CollectControls(HWND parent, std::vector<TabEntry>& controls);
    static bool MoveTabFocus(const MSG& message);
    static bool SwitchTab(const MSG& message);
    static bool PressPageAccessKey(const MSG& message);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    const MessageEntry* FindEntry(UINT message, WPARAM wParam, LPARAM lParam) const;

    UINT m_templateId;
    bool m_modal = false;
    bool m_endModal = false;
    INT_PTR m_modalResult = -1;
    bool m_defaultRequested = false;
};

}  // namespace fw
