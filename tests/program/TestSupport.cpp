/*
 * Implements what the in-process tests share: setting the emulated device's state and reading its
 * log, checking the main window's controls, handling files and processes, and answering modal
 * windows. Device state passes through sim::Save and sim::Load, so a test sets it, drives the
 * window, then reads the log. Modal code blocks its caller, so a ModalWatcher has to exist
 * beforehand; its thread timer is dispatched by the modal loop itself and finds its watcher
 * through one shared list.
 */
#include "TestSupport.h"

#include <objbase.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "framework/FileRead.h"
#include "framework/FileReplace.h"
#include "framework/KernelHandle.h"
#include "settings/WideToUtf8.h"

namespace testing_support {

// Starts from a fresh State rather than the saved one, so nothing carries over from an earlier
// call. A failed save ends only this function; the calling test runs on with the failure recorded.
void SetDevice(const std::function<void(sim::State&)>& change) {
    sim::State state;
    if (change) {
        change(state);
    }
    ASSERT_TRUE(sim::Save(state));
}

std::vector<sim::LogEntry> Transfers() {
    std::vector<sim::LogEntry> transfers;
    for (const sim::LogEntry& entry : sim::Load().log) {
        if (entry.operation == sim::Operation::Read || entry.operation == sim::Operation::Write) {
            transfers.push_back(entry);
        }
    }
    return transfers;
}

std::vector<sim::LogEntry> TransfersOf(sim::Operation operation) {
    std::vector<sim::LogEntry> transfers = Transfers();
    std::erase_if(transfers, [&](const sim::LogEntry& entry) { return entry.operation != operation; });
    return transfers;
}

// Probes by initialising: S_OK means the thread had no COM, S_FALSE that it was already
// initialised, and an error that it is in another apartment model.
bool ComIsReleased() {
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_FALSE counts as an initialisation too, so it also needs its CoUninitialize.
    if (SUCCEEDED(hr)) {
        ::CoUninitialize();
    }
    return hr == S_OK;
}

::testing::AssertionResult DeviceControlsAre(const Main_page& window, bool enabled) {
    // Tab and id are compared together because pages share ids: IDC_BUTTON_READ is on all three.
    const auto listed = [](int tab, int id) {
        return std::any_of(
            std::begin(kDeviceDependentControls), std::end(kDeviceDependentControls),
            [&](const PageControl& control) { return control.tab == tab && control.id == id; });
    };
    for (const PageControl& control : kDeviceDependentControls) {
        const fw::CDialogEx* page = window.Page(control.tab);
        HWND item = page != nullptr ? page->GetDlgItem(control.id) : nullptr;
        if (item == nullptr) {
            return ::testing::AssertionFailure() << "tab " << control.tab << ": no control " << control.id;
        }
        if ((::IsWindowEnabled(item) != FALSE) != enabled) {
            return ::testing::AssertionFailure() << "tab " << control.tab << ": control " << control.id
                                                 << (enabled ? " disabled" : " enabled");
        }
    }
    // Page(tab) needs no null check here: the list names controls on tabs 0, 1 and 2, so the first
    // loop has already failed if a page is missing.
    for (int tab = 0; tab < 3; ++tab) {
        for (HWND child = ::GetWindow(window.Page(tab)->GetSafeHwnd(), GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            const int id = ::GetDlgCtrlID(child);
            if (listed(tab, id)) {
                continue;
            }
            const bool disabledByTemplate =
                tab == 0 && (id == IDC_EDIT_REF_Y || id == IDC_EDIT_REF_CB || id == IDC_EDIT_REF_CR);
            // Equal values mean the wrong state: enabled though the template disables it, or
            // disabled though it does not.
            if ((::IsWindowEnabled(child) != FALSE) == disabledByTemplate) {
                return ::testing::AssertionFailure()
                       << "tab " << tab << ": control " << id << " is not device-dependent but "
                       << (disabledByTemplate ? "enabled" : "disabled");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::uint8_t> InterfaceRecord(const std::wstring& path, DWORD deviceType) {
    // The name starts inside the structure, at byte 28, so the size counts from there: a
    // 79-character path gives 28 + 80 * 2 = 188 bytes, terminator included. The class GUID between
    // header and name stays zero.
    const size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    std::vector<std::uint8_t> bytes(nameOffset + (path.size() + 1) * sizeof(wchar_t), 0);
    DEV_BROADCAST_HDR header{};
    header.dbch_size = static_cast<DWORD>(bytes.size());
    header.dbch_devicetype = deviceType;
    std::memcpy(bytes.data(), &header, sizeof(header));
    std::memcpy(bytes.data() + nameOffset, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    return bytes;
}

std::wstring X86BinFolder() {
    const std::string relative = QRT48_X86_BIN_RELATIVE;
    if (relative.empty()) {
        return {};
    }
    // Widens char by char, which is right only for an ASCII path.
    std::wstring folder = ExeFolder() + L"\\" + std::wstring(relative.begin(), relative.end());
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    return folder;
}

std::wstring ForThisBuild(std::wstring text) {
    constexpr bool k64 = sizeof(void*) == 8;
    const auto replace = [&text](const std::wstring& marker, const std::wstring& by) {
        // The search resumes behind the inserted text, so a replacement is never scanned again.
        for (std::size_t at = text.find(marker); at != std::wstring::npos;
             at = text.find(marker, at + by.size())) {
            text.replace(at, marker.size(), by);
        }
    };
    replace(L"{E}", k64 ? L"E" : L"");
    replace(L"{ptr64}", k64 ? L" __ptr64" : L"");
    replace(L"{bits}", k64 ? L"64-bit" : L"32-bit");
    // With 8-byte pointers {3 slots} becomes 24, with 4-byte ones 12. Counts outside 1 to 9 stay
    // as written.
    for (unsigned count = 1; count <= 9; ++count) {
        replace(L"{" + std::to_wstring(count) + L" slots}", std::to_wstring(count * sizeof(void*)));
    }
    return text;
}

std::wstring ControlText(HWND window, int id) {
    // Room for 255 characters and the terminator; longer text is cut. The length starts at 0, so a
    // window that does not answer within five seconds gives an empty string.
    std::wstring text(256, L'\0');
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(::GetDlgItem(window, id), WM_GETTEXT, text.size(),
                          reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000, &length);
    text.resize(length);
    return text;
}

std::vector<std::wstring> ModulePaths(DWORD processId) {
    std::vector<std::wstring> paths;
    const fw::KernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
    if (!snapshot.IsOpen()) {
        return paths;
    }
    MODULEENTRY32W module{};
    // Module32FirstW fails unless the size is set beforehand.
    module.dwSize = sizeof(module);
    for (BOOL more = ::Module32FirstW(snapshot.Get(), &module); more;
         more = ::Module32NextW(snapshot.Get(), &module)) {
        paths.emplace_back(module.szExePath);
    }
    return paths;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

::testing::AssertionResult ExitedWith(const ProcessRun& run, DWORD exitCode) {
    // A matching code is not enough: a run that also recorded a failure does not pass.
    if (run.exitCode == exitCode && run.failure.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected exit code " << exitCode << ", got " << HowItEnded(run);
}

TempFolder::TempFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW ends its result with a backslash, so none is added. The process id keeps
    // concurrent test processes apart, but two objects with the same name in one process share a
    // folder.
    m_path = std::wstring(temp) + name + L"_" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::wstring TempFolder::Sub(const std::wstring& name) const {
    const std::wstring sub = m_path + L"\\" + name;
    ::CreateDirectoryW(sub.c_str(), nullptr);
    return sub;
}

std::string WriteSettingsFile(const std::wstring& path, const settings::SettingsProfile& profile) {
    const fw::FileReplaceFailure failure = fw::WriteFileReplacing(path, settings::ProfileText(profile));
    return failure.Failed() ? settings::PrintableUtf8(path) + ": " + settings::ToUtf8(failure.Description())
                            : std::string();
}

settings::ProfileReadResult ReadSettingsFile(const std::wstring& path) {
    const fw::WholeFile file = fw::ReadWholeFile(path, settings::kMaxProfileBytes);
    // A file that cannot be read is reported in the same error field as one that does not parse.
    if (file.failure.Failed()) {
        settings::ProfileReadResult failed;
        failed.error.message = settings::ToUtf8(file.failure.Description());
        return failed;
    }
    return settings::ReadProfile(file.bytes);
}

std::unique_ptr<Main_page> CreateMainWindow() {
    auto window = std::make_unique<Main_page>();
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(window->Create(nullptr));
    window->ShowWindow(SW_SHOWNORMAL);
    ::UpdateWindow(window->GetSafeHwnd());
    // Handles messages already queued, so the test starts with a settled window.
    PumpMessages();
    return window;
}

namespace {
// Several may watch at once, each for its own title, each by its own timer.
std::vector<ModalWatcher*> g_activeWatchers;

BOOL CALLBACK FindMessageText(HWND child, LPARAM context) {
    // A message box's text is its static control with id 0xFFFF.
    if (::GetDlgCtrlID(child) == 0xFFFF) {
        *reinterpret_cast<std::wstring*>(context) = TextOf(child);
        // Stops at the first match; without one, the caller's string keeps its old content.
        return FALSE;
    }
    return TRUE;
}
}  // namespace

ModalWatcher::ModalWatcher(std::wstring title, int command) : m_title(std::move(title)), m_command(command) {
    g_activeWatchers.push_back(this);
    // With no window given, the system picks the timer id, and ticks arrive only while this thread
    // dispatches messages.
    m_timer = ::SetTimer(nullptr, 0, 20, &ModalWatcher::OnTimer);
}

ModalWatcher::ModalWatcher(std::wstring title, std::function<void(HWND window)> answer)
    : ModalWatcher(std::move(title)) {
    // Set after the timer starts, but no tick can come before messages are dispatched.
    m_answer = std::move(answer);
}

ModalWatcher::~ModalWatcher() {
    ::KillTimer(nullptr, m_timer);
    // KillTimer leaves a WM_TIMER already queued; once off the list, this watcher is no longer
    // matched by it.
    std::erase(g_activeWatchers, this);
}

void CALLBACK ModalWatcher::OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    // Walks a copy, since an answer may create or destroy watchers and so change the list.
    for (ModalWatcher* watcher : std::vector<ModalWatcher*>(g_activeWatchers)) {
        if (watcher->m_timer == timer) {
            watcher->Check();
        }
    }
}

// Runs at each tick. Without an answer function it posts the command again at every tick until the
// window is gone.
void ModalWatcher::Check() {
    HWND window = ::FindWindowW(nullptr, m_title.c_str());
    // Another thread or program may own a window with this title; it is left alone and the next
    // tick looks again.
    if (window == nullptr || ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) {
        return;
    }
    if (window == m_answered) {
        return;  // answered already, and on its way out
    }
    m_seen = true;
    m_owner = ::GetWindow(window, GW_OWNER);
    ::EnumChildWindows(window, FindMessageText, reinterpret_cast<LPARAM>(&m_messageText));
    // Recorded before answering, since the code behind the window then runs on and may change the
    // Result box.
    m_resultWhenSeen = ResultText();
    m_cursorWhenSeen = ::GetCursor();
    if (m_answer) {
        // Marked before the call: the answer may itself pump messages, and a tick arriving then
        // must not answer the same window twice.
        m_answered = window;
        m_answer(window);
        return;
    }
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(m_command, BN_CLICKED), 0);
}

}  // namespace testing_support
