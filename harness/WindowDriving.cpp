/*
 * Drives dialog pages from the calling thread with the messages a user's actions cause, and reads
 * their controls back. A sent message is handled before the call returns, while posted messages
 * and paints wait for PumpMessages or PumpUntil. Click and LeaveEdit only tell the page and leave
 * the control as it is; ChooseRadio and SetText act on the control itself.
 */
#include "harness/WindowDriving.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/Window.h"

namespace testing_support {

void PumpMessages() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // True means the dialogs have used the message up, so it is not dispatched a second time.
        if (!fw::CDialogEx::PreTranslateMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    // Checked before the clock, so a condition that already holds gives true even with a time-out
    // of 0. The wait below lasts at most 20 ms, so a change that brings no message is noticed too.
    while (!done()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                    static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 20)), QS_ALLINPUT);
        PumpMessages();
    }
    return true;
}

void Notify(const fw::CDialogEx& page, int id, WORD code) {
    // WM_COMMAND carries the id in the low word, the code in the high word and the control's
    // handle in lParam.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(page.GetDlgItem(id)));
}

void Click(const fw::CDialogEx& page, int id) {
    Notify(page, id, BN_CLICKED);
}

void LeaveEdit(const fw::CDialogEx& page, int id) {
    Notify(page, id, EN_KILLFOCUS);
}

void ChooseRadio(const fw::CDialogEx& page, int id) {
    ::SendMessageW(page.GetDlgItem(id), BM_CLICK, 0, 0);
}

void SetText(const fw::CDialogEx& page, int id, const std::wstring& text) {
    fw::CWnd(page.GetDlgItem(id)).SetWindowText(text);
}

bool SendLeftClick() {
    // Zeroed and without a move flag, the events leave the cursor where it is.
    INPUT clicks[2] = {};
    clicks[0].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].type = INPUT_MOUSE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return ::SendInput(2, clicks, sizeof(INPUT)) == 2;
}

std::wstring TextOf(HWND window) {
    return fw::CWnd(window).GetWindowText();
}

std::wstring TextOf(const fw::CDialogEx& page, int id) {
    return TextOf(page.GetDlgItem(id));
}

bool IsEnabled(const fw::CDialogEx& page, int id) {
    HWND item = page.GetDlgItem(id);
    // A control that does not exist counts as disabled.
    return item != nullptr && ::IsWindowEnabled(item) != FALSE;
}

bool IsChecked(const fw::CDialogEx& page, int id) {
    return ::SendMessageW(page.GetDlgItem(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int TrackbarPos(const fw::CDialogEx& page, int id) {
    return static_cast<int>(::SendMessageW(page.GetDlgItem(id), TBM_GETPOS, 0, 0));
}

KeyboardKeyHeld::KeyboardKeyHeld(int virtualKey) {
    ::GetKeyboardState(m_saved.data());
    std::array<BYTE, 256> keys = m_saved;
    // The high bit means "down"; the mask keeps the index within the 256 keys.
    keys[static_cast<std::size_t>(virtualKey) & 0xFF] = 0x80;
    ::SetKeyboardState(keys.data());
}

// Puts back the whole saved state, not one key, so nested holders must end in reverse order.
KeyboardKeyHeld::~KeyboardKeyHeld() {
    ::SetKeyboardState(m_saved.data());
}

}  // namespace testing_support
