// Helpers shared by the in-process tests: the emulated device's state and
// log, the real main window and its device-dependent controls, COM's state on
// this thread, and dismissing the program's message boxes. (Driving the
// windows and starting programs: harness/, which the benchmark shares.)
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainPage.h"
#include "res/resource.h"
#include "settings/SettingsProfile.h"
#include "sim/SimState.h"
#include "harness/ChildProcess.h"
#include "harness/ProcessFiles.h"
#include "harness/WindowDriving.h"

namespace testing_support {

// Puts the emulated device into a known state: the defaults, then `change`.
void SetDevice(const std::function<void(sim::State&)>& change = {});

// The reads and writes that reached the emulated device since its log was
// cleared, oldest first.
std::vector<sim::LogEntry> Transfers();
// ... only the reads, or only the writes.
std::vector<sim::LogEntry> TransfersOf(sim::Operation operation);

// True when COM is not initialised on this thread, so every session undid its own.
bool ComIsReleased();

// The main window, created as the program creates it (initialisation, with
// its firmware read, included) but without a modal loop, so tests drive it.
std::unique_ptr<Main_page> CreateMainWindow();

// The device's interface path as the system names it: 79 characters, where
// a path matches up to 83.
inline constexpr wchar_t kDeviceInterfacePath[] =
    L"\\\\?\\USB#VID_3E1F&PID_6C2B#5&1a2b3c4d&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// A device interface record as the system sends it, with `path` as its name.
std::vector<std::uint8_t> InterfaceRecord(const std::wstring& path,
                                          DWORD deviceType = DBT_DEVTYP_DEVICEINTERFACE);

inline LRESULT SendDeviceChange(const Main_page& window, UINT event, const void* record) {
    return window.SendMessage(WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(record));
}

// The 32-bit build's bin folder, or "" when the tests were built without one.
std::wstring X86BinFolder();

// `text` in this build's terms: in a C++ name as MSVC decorates it each {E}
// becomes its __ptr64 mark ('E' on x64, nothing on x86); in what
// UnDecorateSymbolName makes of it each {ptr64} becomes " __ptr64" (nothing
// on x86); {bits} becomes "64-bit" or "32-bit", and {N slots} the bytes of N
// arguments as the program passes them, one slot of the pointer's width each
// (the N of an __stdcall name _NAME@N).
std::wstring ForThisBuild(std::wstring text);

// The prefixes besides Bridge that the stand-in libraries are built under
// (sim/StandInNames.cmake), as their folders under bin/prefixes/ name them:
// "none" is the empty prefix.
inline constexpr const wchar_t* kOtherStandInPrefixes[] = {L"Tarn7", L"none"};
inline std::wstring StandInPrefix(const std::wstring& folder) {
    return folder == L"none" ? L"" : folder;
}

// Another process: the text of a control of its window, and the full path of
// each module it has loaded.
std::wstring ControlText(HWND window, int id);
std::vector<std::wstring> ModulePaths(DWORD processId);

// `text` in lower case, for comparing paths.
std::wstring Lower(std::wstring text);

// Success when the program ran to its end with `exitCode`; else a failure
// that says how it ended (HowItEnded): a program that did not start or was
// terminated says why.
::testing::AssertionResult ExitedWith(const ProcessRun& run, DWORD exitCode);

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

// A settings file written and read back as Save and Load do it: the write
// gives "" or "name: what went wrong".
std::string WriteSettingsFile(const std::wstring& path, const settings::SettingsProfile& profile);
settings::ProfileReadResult ReadSettingsFile(const std::wstring& path);

inline std::wstring ResultText() {
    return g_pMainPage ? g_pMainPage->m_editResult.GetWindowText() : L"";
}
inline std::wstring FirmwareText() {
    return g_pMainPage ? g_pMainPage->m_editFwVersion.GetWindowText() : L"";
}

// The controls that may be used only while a device with acceptable firmware
// is attached, by the tab of their page. Written out here, apart from the
// program's own lists, so that a wrong or missing id there shows.
struct PageControl {
    int tab;  // 0 chroma key, 1 button settings, 2 background colour
    int id;
};
inline constexpr PageControl kDeviceDependentControls[] = {
    {0, IDC_BUTTON_PEN},       {0, IDC_BUTTON_READ},      {0, IDC_BUTTON_SET},     {1, IDC_BUTTON_READ},
    {1, IDC_BUTTON_SET},       {1, IDC_RADIO_NORMAL},     {1, IDC_RADIO_LOOPBACK}, {0, IDC_SLIDER_BOTTOM_Y},
    {0, IDC_SLIDER_BOTTOM_CB}, {0, IDC_SLIDER_BOTTOM_CR}, {0, IDC_SLIDER_TOP_Y},   {0, IDC_SLIDER_TOP_CB},
    {0, IDC_SLIDER_TOP_CR},    {0, IDC_EDIT_TOP_Y},       {0, IDC_EDIT_TOP_CB},    {0, IDC_EDIT_TOP_CR},
    {0, IDC_EDIT_BOTTOM_Y},    {0, IDC_EDIT_BOTTOM_CB},   {0, IDC_EDIT_BOTTOM_CR}, {2, IDC_RADIO_FOLLOW},
    {2, IDC_RADIO_ALWAYS_ON},  {2, IDC_EDIT_R},           {2, IDC_EDIT_G},         {2, IDC_EDIT_B},
    {2, IDC_BUTTON_READ},      {2, IDC_BUTTON_SET},
};

// Success when every device-dependent control exists and is `enabled`, and
// every other control of the three pages has the state its template gives it
// (enabled, but for the chroma key page's Reference Y, Cb, Cr boxes).
::testing::AssertionResult DeviceControlsAre(const Main_page& window, bool enabled);

// Sets an environment variable for one scope and puts the old value back.
// (Null removes it for the scope.)
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
        std::wstring old(32768, L'\0');
        const DWORD length = ::GetEnvironmentVariableW(name, old.data(), static_cast<DWORD>(old.size()));
        if (length > 0 && length < old.size()) {
            old_ = old.substr(0, length);
        }
        ::SetEnvironmentVariableW(name, value);
    }
    ~ScopedEnvironmentVariable() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

// Watches for a top-level window of this thread titled `title` (a message box
// or dialog) while code that shows it modally runs; answers it with `command`
// and remembers what it showed.
class ModalWatcher {
public:
    ModalWatcher(std::wstring title, int command = IDOK);
    // ... or answers it with `answer`, once for each window, which must end it.
    ModalWatcher(std::wstring title, std::function<void(HWND window)> answer);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    bool Seen() const { return m_seen; }
    const std::wstring& MessageText() const { return m_messageText; }
    // The Result box's text at the moment the window showed.
    const std::wstring& ResultWhenSeen() const { return m_resultWhenSeen; }
    // The thread's cursor at that moment.
    HCURSOR CursorWhenSeen() const { return m_cursorWhenSeen; }
    HWND Owner() const { return m_owner; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Check();

    std::wstring m_title;
    int m_command;
    std::function<void(HWND)> m_answer;
    HWND m_answered = nullptr;
    UINT_PTR m_timer = 0;
    bool m_seen = false;
    std::wstring m_messageText;
    std::wstring m_resultWhenSeen;
    HCURSOR m_cursorWhenSeen = nullptr;
    HWND m_owner = nullptr;
};

}  // namespace testing_support
