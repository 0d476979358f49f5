// Helpers shared by the in-process tests: the emulated device's state, the
// real main window, and dismissing the program's message boxes.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/MainPage.h"
#include "sim/SimState.h"

namespace testing_support {

// Puts the emulated device into a known state: the defaults, then `change`.
void SetDevice(const std::function<void(sim::State&)>& change = {});

// The text of a window or of a dialog's control.
std::wstring TextOf(HWND window);
std::wstring TextOf(const fw::CDialogEx& dialog, int id);
bool IsEnabled(const fw::CDialogEx& dialog, int id);

// Processes the messages waiting in this thread's queue (paints included).
void PumpMessages();

// The main window, created as the program creates it (initialisation, with
// its firmware read, included) but without a modal loop, so tests drive it.
std::unique_ptr<Main_page> CreateMainWindow();

// The folder of this test program, where the build puts the program's files.
std::wstring ExeFolder();

// The 32-bit build's bin folder, or "" when the tests were built without one.
std::wstring X86BinFolder();

// A folder under the temp folder, removed with everything in it at scope end.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    // A subfolder, created.
    std::wstring Sub(const std::wstring& name) const;

private:
    std::wstring m_path;
};

inline std::wstring ResultText() {
    return g_pMainPage ? g_pMainPage->m_editResult.GetWindowText() : L"";
}
inline std::wstring FirmwareText() {
    return g_pMainPage ? g_pMainPage->m_editFwVersion.GetWindowText() : L"";
}

// Watches for a top-level window of this thread titled `title` (a message box
// or dialog) while code that shows it modally runs; answers it with `command`
// and remembers what it showed.
class ModalWatcher {
public:
    ModalWatcher(std::wstring title, int command = IDOK);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    bool Seen() const { return m_seen; }
    const std::wstring& MessageText() const { return m_messageText; }
    // The Result box's text at the moment the window showed.
    const std::wstring& ResultWhenSeen() const { return m_resultWhenSeen; }
    HWND Owner() const { return m_owner; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Check();

    std::wstring m_title;
    int m_command;
    UINT_PTR m_timer = 0;
    bool m_seen = false;
    std::wstring m_messageText;
    std::wstring m_resultWhenSeen;
    HWND m_owner = nullptr;
};

}  // namespace testing_support
