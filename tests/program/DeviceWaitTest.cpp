// What the window shows while the device works: every action that runs
// device sessions (a page's Read or Set, Save or Load settings) blocks the
// window's one thread for half a second or more. Looked at in the middle of
// every session, through the sessions' own pauses: the wait cursor, the
// window painted as it now is (a file dialog's area included) and the Result
// box emptied where a result follows; afterwards the cursor as it was, and a
// result that repeats the one shown before flashes the box.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ButtonBackgroundPageSupport.h"
#include "TestSupport.h"
#include "app/SettingsFileDialog.h"
#include "device/ResultMessages.h"
#include "device/SessionWait.h"
#include "framework/Gdi.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

// What the user sees at one pause of a session.
struct Pause {
    HCURSOR cursor;
    std::wstring result;
    bool painted;  // no window of the thread waits to be painted
};
std::vector<Pause> g_pauses;

BOOL CALLBACK FindPendingPaint(HWND window, LPARAM found) {
    if (::IsWindowVisible(window) && ::GetUpdateRect(window, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(found) = true;
    }
    return TRUE;
}

BOOL CALLBACK FindPendingPaintInWindow(HWND window, LPARAM found) {
    FindPendingPaint(window, found);
    ::EnumChildWindows(window, FindPendingPaint, found);
    return TRUE;
}

bool PaintPending() {
    bool found = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindPendingPaintInWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

void RecordPause() {
    g_pauses.push_back({::GetCursor(), ResultText(), !PaintPending()});
}

HCURSOR SystemCursor(const wchar_t* id) {
    return ::LoadCursorW(nullptr, id);
}

// The file dialog's answer: the chosen file, after the dialog's window, gone
// from over the main window, has left it all to be painted again.
std::wstring g_chosenFile;
std::optional<std::wstring> ChooseOverTheWindow(HWND owner, app::SettingsFileDialog) {
    ::RedrawWindow(owner, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return g_chosenFile;
}

// One action of the user's that runs device sessions.
struct WaitCase : named_cases::NamedCase {
    int tab;     // the page whose button it is
    int button;  // 0: the system menu's `item`
    UINT item;
    bool resultFollows;  // the action writes a result of its own at its end
};

class DeviceWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousObserver_ = device::SetSessionWaitObserverForTests(RecordPause);
        previousChooser_ = app::SetSettingsFileChooserForTests(ChooseOverTheWindow);
        g_chosenFile = folder_.Path() + L"\\settings.json";
        ASSERT_EQ(WriteSettingsFile(g_chosenFile, settings::ProfileFromRegisters(10, {{}, 1, {}})), "");
        SetDevice();
        window_ = CreateMainWindow();
        ::SetForegroundWindow(window_->GetSafeHwnd());
        g_pauses.clear();
    }
    void TearDown() override {
        window_.reset();
        app::SetSettingsFileChooserForTests(previousChooser_);
        device::SetSessionWaitObserverForTests(previousObserver_);
    }

    // The action as the user takes it, its page's tab selected: a click on
    // the button (which presses and releases it), or the system menu's item.
    void Run(const WaitCase& c) {
        if (c.button != 0) {
            ::SendMessageW(window_->Page(c.tab)->GetDlgItem(c.button), BM_CLICK, 0, 0);
        } else {
            window_->SendMessage(WM_SYSCOMMAND, c.item, 0);
        }
    }

    // The Result box's colour just inside its frame, where no text is drawn.
    COLORREF ResultBackground() const {
        HWND box = window_->m_editResult.GetSafeHwnd();
        ::UpdateWindow(box);
        const fw::CClientDC dc(box);
        return ::GetPixel(dc.GetSafeHdc(), 1, 1);
    }

    TempFolder folder_{L"qrt48_device_wait"};
    std::unique_ptr<Main_page> window_;

private:
    device::SessionWaitObserver previousObserver_ = nullptr;
    app::SettingsFileChooser previousChooser_ = nullptr;
};

class DeviceWaitActions : public DeviceWaitTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(DeviceWaitActions, EveryPauseShowsTheWaitCursorOverTheWindowAsItNowIs) {
    const WaitCase& c = GetParam();
    page_driving::SelectTab(*window_, c.tab);
    const std::wstring before = ResultText();
    ::SetCursor(SystemCursor(IDC_CROSS));  // not the arrow, so that "back as it was" shows

    Run(c);

    ASSERT_FALSE(g_pauses.empty());
    for (size_t i = 0; i < g_pauses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_pauses[i].cursor, SystemCursor(IDC_WAIT));
        EXPECT_TRUE(g_pauses[i].painted) << "the window waits to be painted while the device works";
    }
    // Where a result follows, the last one is gone when the sessions start:
    // one equal to it is then seen as new. The button page's Read keeps it,
    // as its warning without a device comes before any change of the box.
    EXPECT_EQ(g_pauses.front().result, c.resultFollows ? L"" : before);
    EXPECT_EQ(::GetCursor(), SystemCursor(IDC_CROSS));
}

INSTANTIATE_TEST_SUITE_P(Actions, DeviceWaitActions,
                         ::testing::Values(WaitCase{"ChromaKeyRead", 0, IDC_BUTTON_READ, 0, true},
                                           WaitCase{"ChromaKeySet", 0, IDC_BUTTON_SET, 0, true},
                                           WaitCase{"ButtonModeRead", 1, IDC_BUTTON_READ, 0, false},
                                           WaitCase{"ButtonModeSet", 1, IDC_BUTTON_SET, 0, true},
                                           WaitCase{"BackgroundRead", 2, IDC_BUTTON_READ, 0, true},
                                           WaitCase{"BackgroundSet", 2, IDC_BUTTON_SET, 0, true},
                                           WaitCase{"SaveSettings", 0, 0, IDM_SAVE_SETTINGS, true},
                                           WaitCase{"LoadSettings", 0, 0, IDM_LOAD_SETTINGS, true}),
                         named_cases::CaseName());

// Whatever the outcome: no device (the button page's warning among them), a
// transfer the device refuses, a settings file that cannot be written. A
// message box over the wait gets the arrow.
TEST_F(DeviceWaitTest, TheCursorComesBackOnEveryPath) {
    struct Outcome {
        const char* name;
        std::function<void(sim::State&)> device;
        bool readOnlyFile;
    };
    const Outcome outcomes[] = {
        {"no device", [](sim::State& s) { s.scsi = false; }, false},
        {"a failed transfer", [](sim::State& s) { s.failNext = 1; }, false},
        {"a read-only file", [](sim::State&) {}, true},
    };
    const WaitCase actions[] = {
        {"chroma key read", 0, IDC_BUTTON_READ, 0, true}, {"button mode read", 1, IDC_BUTTON_READ, 0, false},
        {"background set", 2, IDC_BUTTON_SET, 0, true},   {"save", 0, 0, IDM_SAVE_SETTINGS, true},
        {"load", 0, 0, IDM_LOAD_SETTINGS, true},
    };
    for (const Outcome& outcome : outcomes) {
        for (const WaitCase& action : actions) {
            SCOPED_TRACE(std::string(outcome.name) + ", " + action.name);
            ASSERT_TRUE(sim::Update([&](sim::State& s) {
                s = sim::State{};
                outcome.device(s);
            }));
            ::SetFileAttributesW(g_chosenFile.c_str(),
                                 outcome.readOnlyFile ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
            page_driving::SelectTab(*window_, action.tab);
            ::SetCursor(SystemCursor(IDC_CROSS));
            {
                ModalWatcher warning(device::kWarningCaption);
                ModalWatcher save(L"Save settings");
                ModalWatcher load(L"Load settings");
                Run(action);
                for (const ModalWatcher* box : {&warning, &save, &load}) {
                    if (box->Seen()) {
                        EXPECT_EQ(box->CursorWhenSeen(), SystemCursor(IDC_ARROW)) << box->MessageText();
                    }
                }
            }
            EXPECT_EQ(::GetCursor(), SystemCursor(IDC_CROSS));
        }
    }
    ::SetFileAttributesW(g_chosenFile.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The same action twice gives the same text: the second time the box
// flashes, its text unchanged, and is back to its colours a moment later. A
// result that differs from the one shown does not flash.
TEST_F(DeviceWaitTest, AResultThatRepeatsTheLastOneFlashesTheResultBox) {
    struct Repeat {
        const char* name;
        std::function<void(sim::State&)> device;
        WaitCase action;
        const wchar_t* result;
    };
    const Repeat repeats[] = {
        {"chroma key read", [](sim::State&) {}, {"", 0, IDC_BUTTON_READ, 0, true}, device::kReadOkText},
        {"button mode read", [](sim::State&) {}, {"", 1, IDC_BUTTON_READ, 0, false}, device::kReadOkText},
        {"background set", [](sim::State&) {}, {"", 2, IDC_BUTTON_SET, 0, true}, device::kWriteOkText},
        {"chroma key read without a device",
         [](sim::State& s) { s.scsi = false; },
         {"", 0, IDC_BUTTON_READ, 0, true},
         device::kDeviceNotFoundText},
    };
    const COLORREF flash = ::GetSysColor(COLOR_HIGHLIGHT);
    for (const Repeat& repeat : repeats) {
        SCOPED_TRACE(repeat.name);
        ASSERT_TRUE(sim::Update([&](sim::State& s) {
            s = sim::State{};
            repeat.device(s);
        }));
        page_driving::SelectTab(*window_, repeat.action.tab);
        window_->SetResultText(L"Connected");
        const COLORREF normal = ResultBackground();
        ASSERT_NE(normal, flash);

        Run(repeat.action);
        ASSERT_EQ(ResultText(), repeat.result);
        EXPECT_EQ(ResultBackground(), normal) << "a new result flashed";
        Run(repeat.action);
        ASSERT_EQ(ResultText(), repeat.result);
        EXPECT_EQ(ResultBackground(), flash) << "the repeated result looks like nothing happened";

        ::Sleep(400);
        PumpMessages();
        EXPECT_EQ(ResultBackground(), normal);
        EXPECT_EQ(ResultText(), repeat.result);
    }
}

}  // namespace
