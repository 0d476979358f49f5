// The chroma key page's system menu: the About item and its box, and every
// other system command left to the default handling.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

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
