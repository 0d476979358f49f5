// The keyboard in the program's dialogs: Tab and Shift+Tab through the
// outermost dialog and the visible pages inside it, Ctrl+Tab from tab to
// tab, Alt with a letter to the visible page's control, every other key to
// the innermost dialog around the focus.
#include "framework/Dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace fw {
namespace {

wchar_t UpperCase(wchar_t letter) {
    ::CharUpperBuffW(&letter, 1);
    return letter;
}

// The letter a control's text underlines, in upper case, or 0: the one after
// its first single ampersand ("&&" shows an ampersand).
wchar_t AccessKeyOf(HWND control) {
    const LRESULT code = ::SendMessageW(control, WM_GETDLGCODE, 0, 0);
    if ((code & DLGC_STATIC) != 0 && (::GetWindowLongPtrW(control, GWL_STYLE) & SS_NOPREFIX) != 0) {
        return 0;
    }
    const std::wstring text = CWnd(control).GetWindowText();
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == L'&') {
            if (text[i + 1] != L'&') {
                return UpperCase(text[i + 1]);
            }
            ++i;
        }
    }
    return 0;
}

bool WantsTab(const MSG& message) {
    return (::SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message)) &
            (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0;
}

}  // namespace

CDialogEx* CDialogEx::FromDescendant(HWND hwnd) {
    for (HWND current = hwnd; current != nullptr; current = ::GetParent(current)) {
        if (IsFrameworkDialog(current)) {
            return reinterpret_cast<CDialogEx*>(::GetWindowLongPtrW(current, GWLP_USERDATA));
        }
        if ((::GetWindowLongPtrW(current, GWL_STYLE) & WS_CHILD) == 0) {
            break;
        }
    }
    return nullptr;
}

CDialogEx* CDialogEx::OutermostFromDescendant(HWND hwnd) {
    CDialogEx* outermost = FromDescendant(hwnd);
    while (outermost != nullptr && outermost->m_hWnd != nullptr &&
           (::GetWindowLongPtrW(outermost->m_hWnd, GWL_STYLE) & WS_CHILD) != 0) {
        CDialogEx* outer = FromDescendant(::GetParent(outermost->m_hWnd));
        if (outer == nullptr) {
            break;
        }
        outermost = outer;
    }
    return outermost;
}

// The window's own styles, not its parents': a dialog not yet shown still has
// an order of tab stops.
bool CDialogEx::IsShownAndEnabled(HWND hwnd) {
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

void CDialogEx::CollectControls(HWND parent, std::vector<TabEntry>& controls) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!IsShownAndEnabled(child)) {
            continue;
        }
        if (IsFrameworkDialog(child)) {
            CollectControls(child, controls);
            continue;
        }
        controls.push_back({child, (::GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) != 0});
        // A page is a child of its tab control, not of the dialog: its
        // controls follow the tab control.
        for (HWND inner = ::GetWindow(child, GW_CHILD); inner != nullptr;
             inner = ::GetWindow(inner, GW_HWNDNEXT)) {
            if (IsFrameworkDialog(inner) && IsShownAndEnabled(inner)) {
                CollectControls(inner, controls);
            }
        }
    }
}

std::vector<HWND> CDialogEx::TabStops(HWND dialog) {
    std::vector<TabEntry> controls;
    if (dialog != nullptr) {
        CollectControls(dialog, controls);
    }
    std::vector<HWND> stops;
    for (const TabEntry& control : controls) {
        if (control.tabStop) {
            stops.push_back(control.hwnd);
        }
    }
    return stops;
}

bool CDialogEx::MoveTabFocus(const MSG& message) {
    const CDialogEx* outermost = OutermostFromDescendant(message.hwnd);
    if (outermost == nullptr || outermost->m_hWnd == nullptr) {
        return false;
    }
    std::vector<TabEntry> controls;
    CollectControls(outermost->m_hWnd, controls);
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(controls.size());
    if (std::none_of(controls.begin(), controls.end(), [](const TabEntry& c) { return c.tabStop; })) {
        return false;
    }
    // Where the focus is: a control of the list (a radio button of a group
    // need not be a tab stop), or one inside it (the edit of a combo box).
    const bool backwards = ::GetKeyState(VK_SHIFT) < 0;
    std::ptrdiff_t current = backwards ? 0 : count - 1;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (controls[i].hwnd == message.hwnd) {
            current = i;
            break;
        }
        if (::IsChild(controls[i].hwnd, message.hwnd) && !IsFrameworkDialog(::GetParent(message.hwnd))) {
            current = i;
        }
    }
    std::ptrdiff_t next = current;
    do {
        next = (next + (backwards ? count - 1 : 1)) % count;
    } while (!controls[next].tabStop);
    // The dialog holding the control moves the focus, so that it selects an
    // edit's text and keeps its default button right, as with its own Tab.
    const HWND target = controls[next].hwnd;
    ::SendMessageW(::GetParent(target), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
    return true;
}

// As in a property sheet. The tab control's parent hears of the change as
// of a click on the tab, and may refuse it as it may refuse that.
bool CDialogEx::SwitchTab(const MSG& message) {
    const CDialogEx* outermost = OutermostFromDescendant(message.hwnd);
    if (outermost == nullptr || outermost->m_hWnd == nullptr) {
        return false;
    }
    HWND tabs = ::FindWindowExW(outermost->m_hWnd, nullptr, WC_TABCONTROLW, nullptr);
    const int count = tabs != nullptr ? TabCtrl_GetItemCount(tabs) : 0;
    if (count < 1 || !IsShownAndEnabled(tabs)) {
        return false;
    }
    const bool backwards = ::GetKeyState(VK_SHIFT) < 0;
    const int current = std::max(TabCtrl_GetCurSel(tabs), 0);
    const int next = (current + (backwards ? count - 1 : 1)) % count;
    HWND parent = ::GetParent(tabs);
    NMHDR header{tabs, static_cast<UINT_PTR>(::GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGING)};
    if (::SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) != 0) {
        return true;
    }
    TabCtrl_SetCurSel(tabs, next);
    header.code = static_cast<UINT>(TCN_SELCHANGE);
    ::SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    // A focus left on the page that went is lost to the keyboard: it goes to the tabs.
    HWND focus = ::GetFocus();
    if (focus == nullptr || !::IsWindowVisible(focus)) {
        ::SendMessageW(outermost->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tabs), TRUE);
    }
    return true;
}

// The system's dialog manager looks for an access key among the controls of
// the dialog that holds the focus: on a page, that page's. With the focus on
// one of the outermost dialog's own controls (its tab control among them),
// the visible page's controls are looked through here, as the user sees
// them: they are the window's. A button is pressed, a label moves the focus
// to the control after it, any other control takes the focus.
bool CDialogEx::PressPageAccessKey(const MSG& message) {
    const CDialogEx* outermost = OutermostFromDescendant(message.hwnd);
    if (outermost == nullptr || outermost->m_hWnd == nullptr || FromDescendant(message.hwnd) != outermost) {
        return false;
    }
    const wchar_t key = UpperCase(static_cast<wchar_t>(message.wParam));
    std::vector<TabEntry> controls;
    CollectControls(outermost->m_hWnd, controls);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const HWND control = controls[i].hwnd;
        if (FromDescendant(control) == outermost || AccessKeyOf(control) != key) {
            continue;
        }
        const LRESULT code = ::SendMessageW(control, WM_GETDLGCODE, 0, 0);
        if ((code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) != 0) {
            ::SendMessageW(control, BM_CLICK, 0, 0);
            return true;
        }
        HWND target = control;
        if ((code & DLGC_STATIC) != 0) {
            target = nullptr;
            for (std::size_t j = i + 1; j < controls.size() && target == nullptr; ++j) {
                if ((::SendMessageW(controls[j].hwnd, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0) {
                    target = controls[j].hwnd;
                }
            }
        }
        if (target != nullptr) {
            ::SendMessageW(::GetParent(target), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
        }
        return true;
    }
    return false;
}

bool CDialogEx::PreTranslateMessage(MSG& message) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !WantsTab(message)) {
        if (::GetKeyState(VK_CONTROL) < 0 ? SwitchTab(message) : MoveTabFocus(message)) {
            return true;
        }
    }
    if (message.message == WM_SYSCHAR && PressPageAccessKey(message)) {
        return true;
    }
    // The innermost dialog takes the other keys, so that Enter and Escape in
    // a page reach that page and not the main window around it, and a page's
    // arrow keys move its trackbars and radio buttons.
    CDialogEx* dialog = FromDescendant(message.hwnd);
    if (dialog == nullptr || dialog->m_hWnd == nullptr) {
        return false;
    }
    return dialog->PreTranslateKeyboard(message) || ::IsDialogMessageW(dialog->m_hWnd, &message);
}

}  // namespace fw
