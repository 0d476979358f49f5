// The chroma key page's "Read" and "Set" against the emulated device: what
// reaches the device, what the page shows, and that failures change nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ChromaPageTestSupport.h"
#include "device/ResultMessages.h"
#include "settings/ColourConversion.h"
#include "tests/NamedCase.h"

using namespace chroma_testing;
using testing_support::ResultText;
using testing_support::Transfers;

namespace {

using Bytes = std::array<std::uint8_t, 6>;

// Puts the emulated device into a known state, clicks Read or Set, and compares the page, the
// result text and the device's log or stored bytes with what is expected. The six chromaKey bytes
// run Bottom Y, Cb, Cr and then Top Y, Cb, Cr in both directions. Tests that count transfers clear
// the log just before the click, so that the count covers the click alone. Where the page must not
// change, its values are captured before the click and compared afterwards.
std::wstring RgbText(int y, int cb, int cr) {
    const settings::Rgb rgb = settings::YCbCrToRgb(y, cb, cr);
    return Triple(rgb.r, rgb.g, rgb.b);
}

class ChromaPageDevice : public ChromaPageTest {
protected:
    // A page that shows something other than its start values everywhere.
    void MakeThePageNonTrivial() const {
        TypeGroup(kBottom, 40, 50, 60);
        TypeGroup(kTop, 140, 150, 160);
        for (int id : {IDC_EDIT_REF_Y, IDC_EDIT_REF_CB, IDC_EDIT_REF_CR, IDC_EDIT_REF_R, IDC_EDIT_REF_G,
                       IDC_EDIT_REF_B}) {
            // Read must set these boxes back to 0, which would not show if they still held their
            // start values.
            SetText(id, L"7");
        }
    }
};

TEST_F(ChromaPageDevice, ReadFillsBothGroupsAndResetsTheReference) {
    MakeThePageNonTrivial();
    // Six different values, so that swapped groups or components cannot go unnoticed.
    ASSERT_TRUE(sim::Update([](sim::State& s) { s.devices[0].chromaKey = {10, 20, 30, 200, 210, 220}; }));
    ASSERT_TRUE(sim::ClearLog());

    Click(IDC_BUTTON_READ);

    EXPECT_EQ(YCbCrOf(kBottom), L"10,20,30");
    EXPECT_EQ(YCbCrOf(kTop), L"200,210,220");
    EXPECT_EQ(PositionsOf(kBottom), L"10,20,30");
    EXPECT_EQ(PositionsOf(kTop), L"200,210,220");
    EXPECT_EQ(RgbOf(kBottom), RgbText(10, 20, 30));
    EXPECT_EQ(RgbOf(kTop), RgbText(200, 210, 220));
    EXPECT_EQ(YCbCrOf(kReference), L"0,0,0");
    EXPECT_EQ(RgbOf(kReference), L"0,0,0");
    EXPECT_EQ(ResultText(), device::kReadOkText);

    const std::vector<sim::LogEntry> transfers = Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].operation, sim::Operation::Read);
    // Read uses index 0x11, whereas Set writes the same six bytes at 0x10.
    EXPECT_EQ(transfers[0].index, 0x11u);
    EXPECT_EQ(transfers[0].length, 6u);
}

struct SetCase : named_cases::NamedCase {
    std::array<int, 3> bottom;
    std::array<int, 3> top;
    // Bottom Y, Cb, Cr, then Top Y, Cb, Cr: in StudioRange the Top Y of 235 is the fourth byte,
    // 0xEB.
    Bytes sent;
};
class ChromaPageSet : public ChromaPageDevice, public ::testing::WithParamInterface<SetCase> {};

TEST_P(ChromaPageSet, WritesTheSixBytesAtIndex0x10OfSlave0x94) {
    const SetCase& c = GetParam();
    TypeGroup(kBottom, c.bottom[0], c.bottom[1], c.bottom[2]);
    TypeGroup(kTop, c.top[0], c.top[1], c.top[2]);
    // Taken after the typing, so that the later comparison sees only what Set itself does.
    const PageValues before = Values();
    ASSERT_TRUE(sim::ClearLog());

    Click(IDC_BUTTON_SET);

    const std::vector<sim::LogEntry> transfers = Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].operation, sim::Operation::Write);
    EXPECT_EQ(transfers[0].slave, 0x94);
    EXPECT_EQ(transfers[0].index, 0x10u);
    EXPECT_EQ(transfers[0].length, 6u);
    EXPECT_EQ(transfers[0].bytes, std::vector<std::uint8_t>(c.sent.begin(), c.sent.end()));
    // The log shows what was sent; this shows that the device also stored it.
    EXPECT_EQ(sim::Load().devices[0].chromaKey, c.sent);
    EXPECT_EQ(ResultText(), device::kWriteOkText);
    EXPECT_EQ(Values(), before);  // Set changes nothing on the page
}

// BottomAboveTop holds Bottom values larger than the Top ones, and they must go out as they are,
// neither swapped nor refused. ByteLimits puts 0 and 255 in every position.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ChromaPageSet,
    ::testing::Values(
        SetCase{"StudioRange", {16, 128, 128}, {235, 240, 240}, {0x10, 0x80, 0x80, 0xEB, 0xF0, 0xF0}},
        SetCase{"BottomAboveTop", {200, 150, 100}, {50, 40, 30}, {200, 150, 100, 50, 40, 30}},
        SetCase{"ByteLimits", {0, 255, 0}, {255, 0, 255}, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}}),
    named_cases::CaseName());

TEST_F(ChromaPageDevice, ReadThenSetRoundTrips) {
    ASSERT_TRUE(sim::Update([](sim::State& s) { s.devices[0].chromaKey = {1, 2, 3, 4, 5, 6}; }));
    Click(IDC_BUTTON_READ);
    // Clears the device between the two clicks, so that 1 to 6 can only return from what Read left
    // on the page.
    ASSERT_TRUE(sim::Update([](sim::State& s) { s.devices[0].chromaKey = {}; }));
    Click(IDC_BUTTON_SET);
    EXPECT_EQ(sim::Load().devices[0].chromaKey, (Bytes{1, 2, 3, 4, 5, 6}));
}

// ---- Failures: the page keeps what it shows ------------------------------

struct FailureCase : named_cases::NamedCase {
    int button;
    bool detach;             // the device is gone (no arrival/removal notice)
    std::uint32_t failNext;  // transfers that fail
    const wchar_t* result;
    // Whether the log should hold a write that ended with kTransferOk.
    bool deviceWritten;
};
class ChromaPageFailure : public ChromaPageDevice, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ChromaPageFailure, LeavesThePageAsItWas) {
    const FailureCase& c = GetParam();
    MakeThePageNonTrivial();
    // Differs from every value on the page, so a failure that leaks shows either way: a Read would
    // bring 9s to the page, and a Set would replace them in the device.
    const Bytes stored{9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(sim::Update([&](sim::State& s) {
        s.devices[0].chromaKey = stored;
        s.scsi = !c.detach;
        // With uvc off in each case, scsi alone decides whether a device can be found.
        s.uvc = false;
        s.failNext = c.failNext;
    }));
    const PageValues before = Values();

    Click(c.button);

    EXPECT_EQ(Values(), before);
    EXPECT_EQ(ResultText(), c.result);
    EXPECT_EQ(sim::Load().devices[0].chromaKey, stored);
    bool wrote = false;
    for (const sim::LogEntry& entry : Transfers()) {
        // A write that was tried and failed does not count, so SetTransferFails may log its
        // attempt and still expect false.
        wrote = wrote || (entry.operation == sim::Operation::Write && entry.result == sim::kTransferOk);
    }
    EXPECT_EQ(wrote, c.deviceWritten);
}

// Without a device both buttons give the same text; when a device is there but its next transfer
// fails, each button reports its own kind of failure.
INSTANTIATE_TEST_SUITE_P(
    Failures, ChromaPageFailure,
    ::testing::Values(
        FailureCase{"ReadWithoutDevice", IDC_BUTTON_READ, true, 0, device::kDeviceNotFoundText, false},
        FailureCase{"SetWithoutDevice", IDC_BUTTON_SET, true, 0, device::kDeviceNotFoundText, false},
        FailureCase{"ReadTransferFails", IDC_BUTTON_READ, false, 1, device::kReadFailedText, false},
        FailureCase{"SetTransferFails", IDC_BUTTON_SET, false, 1, device::kWriteFailedText, false}),
    named_cases::CaseName());

}  // namespace
