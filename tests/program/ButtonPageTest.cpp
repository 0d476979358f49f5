// The button behaviour page driven in the real main window: what "Set" sends,
// how "Read" shows each byte, and what the page does without a device or when
// a transfer fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ButtonBackgroundPageSupport.h"
#include "TestSupport.h"
#include "device/ResultMessages.h"
#include "res/resource.h"
#include "tests/NamedCase.h"

using namespace testing_support;
using namespace page_driving;

namespace {

// Each test gets its own main window with the button page on show. SetDevice comes first, so the
// window opens onto a prepared device, and the log is cleared last, so that the exact transfer
// counts below cover only what a test causes itself.
class ButtonPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDevice();
        window_ = CreateMainWindow();
        SelectTab(*window_, kButtonTab);
        ASSERT_TRUE(sim::ClearLog());
    }

    const BtnSet_Page& Page() const { return window_->m_pageButton; }
    // Looks at both radio buttons, as LoopbackSelected does, so with both or neither checked the
    // two helpers are both false. Neither one can stand in for the negation of the other.
    bool NormalSelected() const {
        return IsChecked(Page(), IDC_RADIO_NORMAL) && !IsChecked(Page(), IDC_RADIO_LOOPBACK);
    }
    bool LoopbackSelected() const {
        return IsChecked(Page(), IDC_RADIO_LOOPBACK) && !IsChecked(Page(), IDC_RADIO_NORMAL);
    }

    std::unique_ptr<Main_page> window_;
};

TEST_F(ButtonPageTest, StartsAtNormalAndShowsItsTexts) {
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_TRUE(NormalSelected());
    EXPECT_EQ(TextOf(Page(), IDC_RADIO_NORMAL), L"Normal Mode (Default)");
    EXPECT_EQ(TextOf(Page(), IDC_RADIO_LOOPBACK), L"Loopback Mode");
    EXPECT_EQ(page_driving::ShownText(TextOf(Page(), IDC_BUTTON_READ)), L"Read");
    EXPECT_EQ(page_driving::ShownText(TextOf(Page(), IDC_BUTTON_SET)), L"Set");
    // Adjacent literals join, which makes four texts here. StaticTexts gathers each child of class
    // Static, so one control more, one fewer or two swapped would fail the comparison. The doubled
    // spaces in the third and fourth text are part of what is expected.
    const std::vector<std::wstring> expected{
        L"Press the [A] button to switch the screen to [HDMI In A]. The screen will remain in [HDMI In A] if "
        L"the "
        L"[A] button is pressed again.",
        L"Press the [A] button to switch the screen to [HDMI In A]. Press the [A] button again to switch to "
        L"[HDMI In B].",
        L"Press the [B] button to switch the screen to [HDMI In B]. The screen will remain in [HDMI In  B] "
        L"if the "
        L"[B] button is pressed again.",
        L"Press the [B] button to switch the screen to [HDMI In B]. Press the  [B] button again to switch to "
        L"[HDMI In A].",
    };
    EXPECT_EQ(StaticTexts(Page()), expected);
}

// The base is initialised first, so a case's braces begin with its name.
struct SetCase : named_cases::NamedCase {
    int radio;
    std::uint8_t sent;
};

class ButtonPageSet : public ButtonPageTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(ButtonPageSet, SendsTheChosenByteAloneWithoutReadingFirst) {
    const SetCase& c = GetParam();
    // Start from the other choice, so the click on the radio button decides.
    ChooseRadio(Page(), c.radio == IDC_RADIO_NORMAL ? IDC_RADIO_LOOPBACK : IDC_RADIO_NORMAL);
    ChooseRadio(Page(), c.radio);
    Click(Page(), IDC_BUTTON_SET);

    // Exactly one entry: a Set that read the device's state before writing would log a second one
    // and stop the test here.
    const std::vector<sim::LogEntry> transfers = Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].operation, sim::Operation::Write);
    EXPECT_EQ(transfers[0].index, 0x12u);
    EXPECT_EQ(transfers[0].length, 1u);
    EXPECT_EQ(transfers[0].bytes, std::vector<std::uint8_t>{c.sent});
    // The log tells what was sent; this tells what the simulated device kept.
    EXPECT_EQ(sim::Load().devices[0].buttonMode[0], c.sent);
    EXPECT_EQ(ResultText(), device::kWriteOkText);
}

INSTANTIATE_TEST_SUITE_P(Modes, ButtonPageSet,
                         ::testing::Values(SetCase{"Normal", IDC_RADIO_NORMAL, 0x00},
                                           SetCase{"Loopback", IDC_RADIO_LOOPBACK, 0x01}),
                         named_cases::CaseName());

struct ReadCase : named_cases::NamedCase {
    std::uint8_t held;
    bool loopback;
};

class ButtonPageRead : public ButtonPageTest, public ::testing::WithParamInterface<ReadCase> {};

// Only 0x01 counts as Loopback. 0x02 and 0xFF match neither choice and must show as Normal, so a
// page that merely tested for non-zero would fail both cases.
TEST_P(ButtonPageRead, ShowsOnlyOneAsLoopback) {
    const ReadCase& c = GetParam();
    // The byte is changed after the window has opened and the tab is selected, so the click on
    // Read below has to fetch it.
    ASSERT_TRUE(sim::Update([&](sim::State& s) { s.devices[0].buttonMode = {c.held}; }));
    // Start from the other choice, so the read has to change it.
    ChooseRadio(Page(), c.loopback ? IDC_RADIO_NORMAL : IDC_RADIO_LOOPBACK);
    Click(Page(), IDC_BUTTON_READ);

    // Asked both ways, since a page with no button checked would pass one question alone: for 0x02
    // LoopbackSelected is false as expected, but NormalSelected would be false as well and fail.
    EXPECT_EQ(LoopbackSelected(), c.loopback);
    EXPECT_EQ(NormalSelected(), !c.loopback);
    EXPECT_EQ(ResultText(), device::kReadOkText);
    const std::vector<sim::LogEntry> transfers = Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].operation, sim::Operation::Read);
    EXPECT_EQ(transfers[0].index, 0x13u);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ButtonPageRead,
                         ::testing::Values(ReadCase{"x01", 0x01, true}, ReadCase{"x00", 0x00, false},
                                           ReadCase{"x02", 0x02, false}, ReadCase{"xFF", 0xFF, false}),
                         named_cases::CaseName());

TEST_F(ButtonPageTest, ReadWithoutADeviceWarnsThenFallsBackToNormal) {
    ChooseRadio(Page(), IDC_RADIO_LOOPBACK);
    ASSERT_TRUE(sim::Update([](sim::State& s) { s.scsi = false; }));
    // Taken after the choice and before Read, as the baseline for what the Result box held while
    // the warning was up.
    const std::wstring resultBefore = ResultText();

    // Has to exist before the click: a modal box runs its own message loop until it is closed, so
    // code after the click comes too late to see it.
    ModalWatcher warning(device::kWarningCaption);
    Click(Page(), IDC_BUTTON_READ);

    ASSERT_TRUE(warning.Seen());
    EXPECT_EQ(warning.MessageText(), device::kDeviceNotFoundLoudText);
    EXPECT_EQ(warning.ResultWhenSeen(), resultBefore) << "the Result box changed before the warning";
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);
    // Loopback was chosen above, so it is the failed read that moved the choice.
    EXPECT_TRUE(NormalSelected());
    EXPECT_TRUE(Transfers().empty());
}

// The device is missing just as in the Read test, but the outcome differs: no box, another text,
// and the choice left as it was.
TEST_F(ButtonPageTest, SetWithoutADeviceKeepsTheChoiceQuietly) {
    ChooseRadio(Page(), IDC_RADIO_LOOPBACK);
    ASSERT_TRUE(sim::Update([](sim::State& s) { s.scsi = false; }));

    ModalWatcher warning(device::kWarningCaption);
    Click(Page(), IDC_BUTTON_SET);

    EXPECT_FALSE(warning.Seen());
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundText);
    EXPECT_TRUE(LoopbackSelected());
    EXPECT_TRUE(Transfers().empty());
}

struct FailureCase : named_cases::NamedCase {
    int button;
    const wchar_t* result;
};

class ButtonPageFailedTransfer : public ButtonPageTest, public ::testing::WithParamInterface<FailureCase> {};

// A failed transfer is reported as such and never changes the choice shown
// (the device holds 0x00, which a read passed off as data would show as Normal).
TEST_P(ButtonPageFailedTransfer, IsReportedAndChangesNothing) {
    const FailureCase& c = GetParam();
    ChooseRadio(Page(), IDC_RADIO_LOOPBACK);
    // One failure is armed for the transfer that the click is to make.
    ASSERT_TRUE(sim::Update([](sim::State& s) { s.failNext = 1; }));
    Click(Page(), c.button);

    EXPECT_EQ(ResultText(), c.result);
    EXPECT_TRUE(LoopbackSelected());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ButtonPageFailedTransfer,
                         ::testing::Values(FailureCase{"Read", IDC_BUTTON_READ, device::kReadFailedText},
                                           FailureCase{"Set", IDC_BUTTON_SET, device::kWriteFailedText}),
                         named_cases::CaseName());

}  // namespace
