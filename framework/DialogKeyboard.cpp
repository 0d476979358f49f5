// The keyboard in the program's dialogs: Tab and Shift+Tab through the
// outermost dialog and the visible pages inside it, every other key to the
// innermost dialog around the focus.
#include "framework/Dialog.h"

#include <algorithm>
#include <cstddef>

namespace fw {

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

bool CDialogEx::PreTranslateMessage(MSG& message) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0 &&
        (::SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message)) &
         (DLGC_WANTTAB | DLGC_WANTALLKEYS)) == 0) {
        if (MoveTabFocus(message)) {
            return true;
        }
    }
    // The innermost dialog takes the other keys, so that Enter and Escape in
    // a page reach that page and not the main window around it, and a page's
    // arrow keys move its trackbars and radio buttons.
    CDialogEx* dialog = FromDescendant(message.hwnd);
    if (dialog == nullptr || dialog->m_hWnd == nullptr) {
        return false;
    }
    return dialog->PreTranslateKey(message) || ::IsDialogMessageW(dialog->m_hWnd, &message);
}

}  // namespace fw
