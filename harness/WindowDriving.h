// The program's windows driven in-process as a user's actions drive them,
// through the messages those actions send, and read back as the user sees
// them. Shared by the tests and the benchmark.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "framework/Dialog.h"

namespace testing_support {

// Handles the messages waiting in this thread's queue (paints included), with
// the dialogs' keyboard handling as the program's own loop does it.
void PumpMessages();
// The same, again and again as messages arrive, until `done` holds (true) or
// `timeoutMs` have passed (false).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

// The notification control `id` sends its page.
void Notify(const fw::CDialogEx& page, int id, WORD code);
// A button clicked, as its page hears of it.
void Click(const fw::CDialogEx& page, int id);
// An edit box left.
void LeaveEdit(const fw::CDialogEx& page, int id);
// A mouse click on an automatic radio button: it checks itself and clears the
// others of its group, then tells its page.
void ChooseRadio(const fw::CDialogEx& page, int id);
// A control's text replaced: an edit box tells its page of the change as
// typing would; leaving it is LeaveEdit.
void SetText(const fw::CDialogEx& page, int id, const std::wstring& text);

// A left click of the mouse where the cursor stands, sent through the
// system's input queue as a hand's click is (raw input hears it); true when
// both the press and the release went in.
bool SendLeftClick();

// The text of a window or of a page's control.
std::wstring TextOf(HWND window);
std::wstring TextOf(const fw::CDialogEx& page, int id);
bool IsEnabled(const fw::CDialogEx& page, int id);
bool IsChecked(const fw::CDialogEx& page, int id);
int TrackbarPos(const fw::CDialogEx& page, int id);

// Holds a keyboard key (VK_SHIFT, VK_CONTROL) down in this thread's keyboard
// state while it lives, as a modifier held during a key press or a click.
class KeyboardKeyHeld {
public:
    explicit KeyboardKeyHeld(int virtualKey);
    ~KeyboardKeyHeld();
    KeyboardKeyHeld(const KeyboardKeyHeld&) = delete;
    KeyboardKeyHeld& operator=(const KeyboardKeyHeld&) = delete;

private:
    std::array<BYTE, 256> m_saved{};
};

}  // namespace testing_support
