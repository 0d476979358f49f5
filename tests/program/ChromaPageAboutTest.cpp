// The chroma key page's system menu: the About item and its box, and every
// other system command left to the default handling.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ChromaPageTestSupport.h"

using namespace chroma_testing;
using testing_support::ModalWatcher;

namespace {

class ChromaPageAbout : public ChromaPageTest {};

TEST_F(ChromaPageAbout, TheSystemMenuEndsWithASeparatorAndTheAboutItem) {
    HMENU menu = ::GetSystemMenu(Page().GetSafeHwnd(), FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = ::GetMenuItemCount(menu);
    ASSERT_GE(count, 2);

    MENUITEMINFOW about{};
    about.cbSize = sizeof(about);
    about.fMask = MIIM_ID | MIIM_FTYPE;
    ASSERT_TRUE(::GetMenuItemInfoW(menu, count - 1, TRUE, &about));
    EXPECT_EQ(about.wID, 16u);
    std::wstring text(64, L'\0');
    text.resize(static_cast<size_t>(::GetMenuStringW(menu, 16, text.data(), 64, MF_BYCOMMAND)));
    EXPECT_EQ(text, L"&About Quorvin...");

    MENUITEMINFOW separator{};
    separator.cbSize = sizeof(separator);
    separator.fMask = MIIM_FTYPE;
    ASSERT_TRUE(::GetMenuItemInfoW(menu, count - 2, TRUE, &separator));
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
}

TEST_F(ChromaPageAbout, TheAboutCommandRunsTheAboutBoxModally) {
    // The low four bits of a system command are the system's own.
    for (WPARAM command : {WPARAM{16}, WPARAM{0x17}}) {
        SCOPED_TRACE(command);
        ModalWatcher watcher(L"About Quorvin");
        Page().SendMessage(WM_SYSCOMMAND, command, 0);
        EXPECT_TRUE(watcher.Seen());
        EXPECT_EQ(watcher.Owner(), Window().GetSafeHwnd());
        EXPECT_EQ(::FindWindowW(nullptr, L"About Quorvin"), nullptr);  // gone when it closed
        EXPECT_TRUE(Window().IsWindowEnabled());
        EXPECT_TRUE(Page().IsWindowVisible());
    }
}

BOOL CALLBACK AddIfShownAboutBox(HWND window, LPARAM boxes) {
    wchar_t title[32] = {};
    ::GetWindowTextW(window, title, 32);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (std::wstring_view(title) == L"About Quorvin" && process == ::GetCurrentProcessId() &&
        ::IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
    }
    return TRUE;
}

// The About windows of this process that are shown, each once. Not walked
// with FindWindowEx: a box shown while the walk goes on moves to the top,
// and the walk then meets a box twice (three boxes seen for two).
// EnumWindows lists the windows first, then calls back.
std::vector<HWND> ShownAboutBoxes() {
    std::vector<HWND> boxes;
    ::EnumWindows(AddIfShownAboutBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

// Two About commands posted at once (only another program does that) open a
// second box from inside the first one's run. Closed from another thread, as
// another program closes them, each run ends at once, and the main window is
// enabled again without waiting for some later message.
TEST_F(ChromaPageAbout, TwoAboutBoxesClosedFromOutsideLeaveTheMainWindowEnabled) {
    // Nothing of ours on screen, so that no repaint wakes a waiting run either.
    Window().ShowWindow(SW_HIDE);
    HWND main = Window().GetSafeHwnd();
    std::atomic<std::size_t> boxesSeen{0};
    std::atomic<bool> enabledInTime{false};
    std::thread outside([&] {
        const ULONGLONG deadline = ::GetTickCount64() + 10000;
        std::vector<HWND> boxes;
        while ((boxes = ShownAboutBoxes()).size() < 2 && ::GetTickCount64() < deadline) {
            ::Sleep(10);
        }
        boxesSeen = boxes.size();
        for (HWND box : boxes) {
            ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        const ULONGLONG enabledBy = ::GetTickCount64() + 2000;
        while (!::IsWindowEnabled(main) && ::GetTickCount64() < enabledBy) {
            ::Sleep(10);
        }
        enabledInTime = ::IsWindowEnabled(main) != FALSE;
        // A run still waiting would wait for ever here: a message of any kind ends it.
        for (int i = 0; i < 2; ++i) {
            ::PostMessageW(main, WM_NULL, 0, 0);
        }
    });

    for (int i = 0; i < 2; ++i) {
        ::PostMessageW(Page().GetSafeHwnd(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    }
    testing_support::PumpMessages();
    outside.join();

    EXPECT_EQ(boxesSeen.load(), 2u) << "About boxes shown at once";
    EXPECT_TRUE(enabledInTime);
    EXPECT_TRUE(ShownAboutBoxes().empty());
    EXPECT_TRUE(Window().IsWindowEnabled());
}

TEST_F(ChromaPageAbout, OtherSystemCommandsGetTheDefaultHandling) {
    // Close from the system menu becomes the page's Cancel, which hides it.
    ModalWatcher watcher(L"About Quorvin");
    Page().SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    testing_support::PumpMessages();
    EXPECT_FALSE(watcher.Seen());
    EXPECT_FALSE(Page().IsWindowVisible());
    EXPECT_TRUE(Window().IsWindowVisible());
}

}  // namespace
