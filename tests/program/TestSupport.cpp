#include "TestSupport.h"

#include <vector>

namespace testing_support {

void SetDevice(const std::function<void(sim::State&)>& change) {
    sim::State state;
    if (change) {
        change(state);
    }
    ASSERT_TRUE(sim::Save(state));
}

std::wstring TextOf(HWND window) {
    return fw::CWnd(window).GetWindowText();
}

std::wstring TextOf(const fw::CDialogEx& dialog, int id) {
    return TextOf(dialog.GetDlgItem(id));
}

bool IsEnabled(const fw::CDialogEx& dialog, int id) {
    HWND item = dialog.GetDlgItem(id);
    return item != nullptr && ::IsWindowEnabled(item) != FALSE;
}

void PumpMessages() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!fw::CDialogEx::PreTranslateMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

std::unique_ptr<Main_page> CreateMainWindow() {
    auto window = std::make_unique<Main_page>();
    EXPECT_TRUE(window->Create(nullptr));
    window->ShowWindow(SW_SHOWNORMAL);
    ::UpdateWindow(window->GetSafeHwnd());
    PumpMessages();
    return window;
}

namespace {
ModalWatcher* g_activeWatcher = nullptr;

BOOL CALLBACK FindMessageText(HWND child, LPARAM context) {
    // A message box's text is its static control with id 0xFFFF.
    if (::GetDlgCtrlID(child) == 0xFFFF) {
        *reinterpret_cast<std::wstring*>(context) = TextOf(child);
        return FALSE;
    }
    return TRUE;
}
}  // namespace

ModalWatcher::ModalWatcher(std::wstring title, int command) : m_title(std::move(title)), m_command(command) {
    g_activeWatcher = this;
    m_timer = ::SetTimer(nullptr, 0, 20, &ModalWatcher::OnTimer);
}

ModalWatcher::~ModalWatcher() {
    ::KillTimer(nullptr, m_timer);
    g_activeWatcher = nullptr;
}

void CALLBACK ModalWatcher::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (g_activeWatcher != nullptr) {
        g_activeWatcher->Check();
    }
}

void ModalWatcher::Check() {
    HWND window = ::FindWindowW(nullptr, m_title.c_str());
    if (window == nullptr || ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) {
        return;
    }
    m_seen = true;
    m_owner = ::GetWindow(window, GW_OWNER);
    ::EnumChildWindows(window, FindMessageText, reinterpret_cast<LPARAM>(&m_messageText));
    m_resultWhenSeen = ResultText();
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(m_command, BN_CLICKED), 0);
}

}  // namespace testing_support
