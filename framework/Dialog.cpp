/*
 * Creates dialogs from templates and routes their messages to C++ objects. Modal and modeless
 * dialogs share one creation call, which passes the object to DialogProc; at WM_INITDIALOG the
 * object is stored in the window, its controls are bound and OnInitDialog runs, in that order.
 * Later messages go through HandleMessage, which looks for a table entry and falls back to OnOK
 * and OnCancel. DoModal runs its own message loop until EndDialog sets the flag they share.
 */
#include "framework/Dialog.h"

namespace fw {

HINSTANCE ResourceInstance() {
    return ::GetModuleHandleW(nullptr);
}

// The derived part is already gone here, so messages sent while the window is destroyed meet the
// base's empty table. A derived class that must handle them has to call DestroyWindow earlier.
CDialogEx::~CDialogEx() {
    DestroyWindow();
}

void CDialogEx::DestroyWindow() {
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        ::DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

// The handle is only tested here, because DialogProc has stored it in m_hWnd during creation. The
// window is not shown by this call: its template or the caller sees to that.
bool CDialogEx::Create(HWND parent) {
    m_modal = false;
    HWND hwnd = ::CreateDialogParamW(ResourceInstance(), MAKEINTRESOURCEW(m_templateId), parent, DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    return hwnd != nullptr;
}

INT_PTR CDialogEx::DoModal(HWND owner) {
    m_modal = true;
    // Reset before the window is made, because OnInitDialog runs within the creation and may
    // already call EndDialog. The dialog is then never shown, the loop is skipped and the result
    // is kept.
    m_endModal = false;
    // Stays -1 when the loop ends without EndDialog, on WM_QUIT or a failed GetMessage.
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

    // Enabled again before the dialog is destroyed: with its owner still disabled, the system
    // would activate some other window, perhaps another program's. An owner that was disabled
    // before the run stays so.
    if (ownerWasEnabled) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    DestroyWindow();
    m_modal = false;
    return m_modalResult;
}

// For a modal run this only records the end and hides the window; DoModal destroys it after the
// loop. The handler that called this can therefore go on using the window. For a modeless dialog
// the result is dropped.
void CDialogEx::EndDialog(int result) {
    if (m_modal) {
        m_modalResult = result;
        m_endModal = true;
        // The loop notices the end only when its GetMessage returns. A message
        // sent from another thread is handled inside GetMessage, which then
        // goes on waiting: without a message of its own, the owner would stay
        // disabled until the next posted message of any kind.
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
    }
    if (m_hWnd != nullptr) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

// The dialogs made here share one procedure, so its address tells them from other dialogs.
bool CDialogEx::IsFrameworkDialog(HWND hwnd) {
    return ::GetWindowLongPtrW(hwnd, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProc);
}

INT_PTR CALLBACK CDialogEx::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialogEx*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
        // Set before the data exchange and OnInitDialog, which both may use the window.
        dialog->m_hWnd = hwnd;
        CDataExchange dx(hwnd);
        dialog->DoDataExchange(dx);
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CDialogEx*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is stored
    // yet.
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
    // The first match wins, so of two entries for the same message, id and code the later one is
    // never reached. Messages other than commands and notifications match by number alone.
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
        // A handler may send its own dialog a message, which enters this method again. Saving the
        // flag keeps the inner handler's request for default handling from changing the outer
        // one's.
        const bool outerDefault = m_defaultRequested;
        m_defaultRequested = false;
        const LRESULT result = entry->invoke(*this, wParam, lParam);
        const bool wantsDefault = m_defaultRequested;
        m_defaultRequested = outerDefault;
        // A handler may have destroyed the window, which clears m_hWnd; there is then nowhere to
        // store a result.
        if (wantsDefault || m_hWnd == nullptr) {
            return FALSE;
        }
        // A colour message is answered with its brush itself, not through
        // DWLP_MSGRESULT.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            return static_cast<INT_PTR>(result);
        }
        ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    // Commands 1 and 2 (Enter, Escape, the close box) unless the table takes them.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // Not reached when a table entry matched, even one that asked for default handling: OnOK
        // and OnCancel do not run after it.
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
