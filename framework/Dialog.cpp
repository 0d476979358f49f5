#include "framework/Dialog.h"

#include <algorithm>
#include <cstddef>

namespace fw {

HINSTANCE ResourceInstance() {
    return ::GetModuleHandleW(nullptr);
}

CDialogEx::~CDialogEx() {
    DestroyWindow();
}

void CDialogEx::DestroyWindow() {
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        ::DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

bool CDialogEx::Create(HWND parent) {
    m_modal = false;
    HWND hwnd = ::CreateDialogParamW(ResourceInstance(), MAKEINTRESOURCEW(m_templateId), parent, DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    return hwnd != nullptr;
}

INT_PTR CDialogEx::DoModal(HWND owner) {
    m_modal = true;
    m_endModal = false;
    m_modalResult = -1;
    HWND hwnd = ::CreateDialogParamW(ResourceInstance(), MAKEINTRESOURCEW(m_templateId), owner, DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    if (hwnd == nullptr) {
        m_modal = false;
        return -1;
    }
    // The owner stays disabled for the run, as with a system modal dialog.
    const bool ownerWasEnabled = owner != nullptr && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) {
        ::EnableWindow(owner, FALSE);
    }
    if (!m_endModal) {
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
    }

    MSG message{};
    while (!m_endModal) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(message.wParam));  // leave WM_QUIT for the outer loop
            break;
        }
        if (got == -1) {
            break;
        }
        if (!PreTranslateMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

    if (ownerWasEnabled) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    DestroyWindow();
    m_modal = false;
    return m_modalResult;
}

void CDialogEx::EndDialog(int result) {
    if (m_modal) {
        m_modalResult = result;
        m_endModal = true;
    }
    if (m_hWnd != nullptr) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

bool CDialogEx::IsFrameworkDialog(HWND hwnd) {
    return ::GetWindowLongPtrW(hwnd, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProc);
}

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

namespace {

// The window's own styles, not its parents': a dialog not yet shown still has
// an order of tab stops.
bool IsShownAndEnabled(HWND hwnd) {
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

}  // namespace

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
    return dialog != nullptr && dialog->m_hWnd != nullptr && ::IsDialogMessageW(dialog->m_hWnd, &message);
}

INT_PTR CALLBACK CDialogEx::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialogEx*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
        dialog->m_hWnd = hwnd;
        CDataExchange dx(hwnd);
        dialog->DoDataExchange(dx);
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CDialogEx*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (dialog == nullptr) {
        return FALSE;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        dialog->m_hWnd = nullptr;
        return FALSE;
    }
    return dialog->HandleMessage(message, wParam, lParam);
}

const MessageEntry* CDialogEx::FindEntry(UINT message, WPARAM wParam, LPARAM lParam) const {
    for (const MessageEntry& entry : GetMessageMap()) {
        if (entry.message != message) {
            continue;
        }
        if (message == WM_COMMAND) {
            if (entry.id == LOWORD(wParam) && entry.code == HIWORD(wParam)) {
                return &entry;
            }
        } else if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header != nullptr && entry.id == header->idFrom && entry.code == header->code) {
                return &entry;
            }
        } else {
            return &entry;
        }
    }
    return nullptr;
}

INT_PTR CDialogEx::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const MessageEntry* entry = FindEntry(message, wParam, lParam)) {
        const bool outerDefault = m_defaultRequested;
        m_defaultRequested = false;
        const LRESULT result = entry->invoke(*this, wParam, lParam);
        const bool wantsDefault = m_defaultRequested;
        m_defaultRequested = outerDefault;
        if (wantsDefault || m_hWnd == nullptr) {
            return FALSE;
        }
        ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    // Commands 1 and 2 (Enter, Escape, the close box) unless the table takes them.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace fw
