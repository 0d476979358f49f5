// The device sessions against the emulated device: transport choice, COM and
// handle balance, reports, results, and what reaches the device.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SessionTestKinds.h"
#include "TestSupport.h"
#include "device/DeviceSessions.h"
#include "device/ResultTexts.h"
#include "device/VendorLibrary.h"
#include "sim/StateText.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDevice();
        window_ = CreateMainWindow();
        ASSERT_TRUE(sim::ClearLog());
    }
    void TearDown() override {
        window_.reset();
        device::SetVendorLibraryFolderForTests(L"");
    }

    static std::vector<sim::LogEntry> Log() { return sim::Load().log; }

    std::unique_ptr<Main_page> window_;
};

TEST_F(SessionTest, ScsiIsPreferredWhenBothTransportsAnswer) {
    SetDevice([](sim::State& s) {
        s.scsi = true;
        s.uvc = true;
    });
    device::BackgroundSettings settings{};
    EXPECT_EQ(ReadBackgroundSettings(settings), 1);
    for (const sim::LogEntry& entry : Log()) {
        EXPECT_EQ(entry.transport, sim::Transport::Scsi) << sim::FormatLogEntry(entry);
    }
    EXPECT_TRUE(ComIsReleased());
}

TEST_F(SessionTest, UvcFallbackInitialisesComAndClosesItsHandles) {
    SetDevice([](sim::State& s) {
        s.scsi = false;
        s.uvc = true;
        s.devices[0].background = {0x01, 0xEB, 0x80, 0x80};
    });
    device::BackgroundSettings settings{};
    EXPECT_EQ(ReadBackgroundSettings(settings), 1);
    EXPECT_EQ(settings, (device::BackgroundSettings{0x01, 0xEB, 0x80, 0x80}));
    EXPECT_EQ(ResultText(), device::kReadOkText);

    const std::vector<sim::LogEntry> log = Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].transport, sim::Transport::Scsi);
    EXPECT_EQ(log[1].transport, sim::Transport::Uvc);
    EXPECT_EQ(log[1].operation, sim::Operation::Enumerate);
    EXPECT_GT(log[1].result, 0) << "the UVC library found no device: COM was not initialised";
    EXPECT_EQ(log[2].operation, sim::Operation::Read);
    EXPECT_EQ(log[3].operation, sim::Operation::Close);
    EXPECT_EQ(sim::Load().openUvcHandles, 0u);
    EXPECT_TRUE(ComIsReleased());
}

// Runs a session of `kind` with the Result box emptied first; answers the
// button mode read's warning when there is no device.
int RunSession(const session_kinds::SessionKind& kind, bool deviceMissing) {
    g_pMainPage->SetResultText(L"");
    if (deviceMissing && session_kinds::ShowsWarningWhenNotFound(kind)) {
        const ModalWatcher warning(device::kWarningCaption);
        return kind.run();
    }
    return kind.run();
}

TEST_F(SessionTest, NoDeviceOnEitherTransportReportsAndSendsNothing) {
    SetDevice([](sim::State& s) {
        s.scsi = false;
        s.uvc = false;
    });
    for (const session_kinds::SessionKind& kind : session_kinds::kSessionKinds) {
        SCOPED_TRACE(kind.name);
        window_->SetFirmwareVersionText(L"0x0a");
        EXPECT_EQ(RunSession(kind, true), kind.notFound.result);
        EXPECT_EQ(ResultText(), kind.notFound.text);
        EXPECT_EQ(FirmwareText(), L"0x0a");
    }
    EXPECT_TRUE(Transfers().empty());
    EXPECT_TRUE(ComIsReleased());
}

TEST_F(SessionTest, ButtonModeReadWithoutDeviceShowsWarningBeforeTheResultChanges) {
    SetDevice([](sim::State& s) { s.scsi = false; });
    window_->SetResultText(L"before");
    ModalWatcher watcher(device::kWarningCaption);
    EXPECT_EQ(ReadButtonMode(), -1);
    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(watcher.MessageText(), device::kDeviceNotFoundLoudText);
    EXPECT_EQ(watcher.ResultWhenSeen(), L"before");
    // Owned by the chroma page, which makes its top-level window the box's owner.
    EXPECT_EQ(watcher.Owner(), ::GetAncestor(g_pChromaPage->GetSafeHwnd(), GA_ROOT));
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);
}

TEST_F(SessionTest, FirmwareReadTakesTheThirdByte) {
    SetDevice([](sim::State& s) { s.devices[0].firmware = {0x12, 0x34, 0x0a}; });
    EXPECT_EQ(ReadFirmwareVersion(), 10);
    EXPECT_EQ(FirmwareText(), L"0x0a");
    EXPECT_EQ(ResultText(), device::kConnectedText);
    const std::vector<sim::LogEntry> transfers = Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].index, 0x06u);
    EXPECT_EQ(transfers[0].length, 3u);
    EXPECT_EQ(transfers[0].slave, 0x94);
    EXPECT_EQ(transfers[0].third, 1);
}

TEST_F(SessionTest, WithTwoDevicesOnlyTheFirstHandleIsUsed) {
    SetDevice([](sim::State& s) { s.second = true; });
    EXPECT_EQ(WriteBackgroundSettings({0x01, 0x10, 0x80, 0x80}), 1);
    EXPECT_EQ(ResultText(), device::kWriteOkText);
    const sim::State state = sim::Load();
    EXPECT_EQ(state.devices[0].background, (std::array<std::uint8_t, 4>{0x01, 0x10, 0x80, 0x80}));
    EXPECT_EQ(state.devices[1].background, (std::array<std::uint8_t, 4>{}));
    for (const sim::LogEntry& entry : Transfers()) {
        EXPECT_EQ(entry.device, 0);
    }
}

TEST_F(SessionTest, WritesSendTheirBlockAtTheWriteIndex) {
    WriteChromaKey({0x10, 0x80, 0x80, 0xEB, 0xF0, 0xF0});
    EXPECT_EQ(WriteButtonMode(0x01), 1);
    const std::vector<sim::LogEntry> transfers = Transfers();
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].operation, sim::Operation::Write);
    EXPECT_EQ(transfers[0].index, 0x10u);
    EXPECT_EQ(transfers[0].bytes, (std::vector<std::uint8_t>{0x10, 0x80, 0x80, 0xEB, 0xF0, 0xF0}));
    EXPECT_EQ(transfers[1].index, 0x12u);
    EXPECT_EQ(transfers[1].bytes, (std::vector<std::uint8_t>{0x01}));
    EXPECT_EQ(ResultText(), device::kWriteOkText);
}

TEST_F(SessionTest, ReadsDeliverTheDeviceBytes) {
    SetDevice([](sim::State& s) {
        s.devices[0].chromaKey = {10, 20, 30, 200, 210, 220};
        s.devices[0].buttonMode = {0xFF};
    });
    g_abLastRead = {};
    EXPECT_TRUE(ReadChromaKey());
    EXPECT_EQ(g_abLastRead, (device::ChromaKeyRange{10, 20, 30, 200, 210, 220}));
    EXPECT_EQ(ReadButtonMode(), 0xFF);
}

// A failed transfer is reported as such, over either transport.
TEST_F(SessionTest, FailedTransfersAreNotReportedAsSuccess) {
    for (const bool overUvc : {false, true}) {
        for (const session_kinds::SessionKind& kind : session_kinds::kSessionKinds) {
            SCOPED_TRACE(std::string(kind.name) + (overUvc ? " over UVC" : " over SCSI"));
            SetDevice([&](sim::State& s) {
                s.scsi = !overUvc;
                s.uvc = overUvc;
                s.failNext = 1;
            });
            EXPECT_EQ(RunSession(kind, false), kind.failed.result);
            EXPECT_EQ(ResultText(), kind.failed.text);
            EXPECT_EQ(sim::Load().devices[0], sim::DeviceRegisters{}) << "a failed write changed the device";
        }
    }
}

// ... and a failed read delivers nothing to where its bytes would go.
TEST_F(SessionTest, FailedReadsLeaveTheirDestinationsAsTheyWere) {
    const auto failNextTransfer = [] { ASSERT_TRUE(sim::Update([](sim::State& s) { s.failNext = 1; })); };

    failNextTransfer();
    device::BackgroundSettings settings{9, 9, 9, 9};
    EXPECT_EQ(ReadBackgroundSettings(settings), kReadFailed);
    EXPECT_EQ(settings, (device::BackgroundSettings{9, 9, 9, 9}));

    failNextTransfer();
    g_abLastRead = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(ReadChromaKey());
    EXPECT_EQ(g_abLastRead, (device::ChromaKeyRange{1, 2, 3, 4, 5, 6}));

    failNextTransfer();
    window_->SetFirmwareVersionText(L"0x0b");
    EXPECT_EQ(ReadFirmwareVersion(), kReadFailed);
    EXPECT_EQ(FirmwareText(), L"0x0b");
}

// What a transfer returns means nothing documented. A library that answers
// 1 (TRUE) or a byte count on success must work; only a negative answer is a
// failure, even when the device did take the bytes.
struct ReturnCase {
    const char* name;
    int returned;
    bool failure;
};

void PrintTo(const ReturnCase& c, std::ostream* out) {
    *out << c.name << " (" << c.returned << ")";
}

class SessionReturnValue : public SessionTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(SessionReturnValue, OnlyANegativeReturnIsAFailure) {
    const ReturnCase& c = GetParam();
    for (const session_kinds::SessionKind& kind : session_kinds::kSessionKinds) {
        SCOPED_TRACE(kind.name);
        SetDevice([&](sim::State& s) { s.successResult = c.returned; });
        const session_kinds::Expected& expected = c.failure ? kind.failed : kind.found;
        EXPECT_EQ(RunSession(kind, false), expected.result);
        EXPECT_EQ(ResultText(), expected.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Returns, SessionReturnValue,
                         ::testing::Values(ReturnCase{"zero", 0, false}, ReturnCase{"true", 1, false},
                                           ReturnCase{"byte_count", 6, false},
                                           ReturnCase{"int_max", 0x7FFFFFFF, false},
                                           ReturnCase{"minus_one", -1, true},
                                           ReturnCase{"minus_seven", -7, true},
                                           ReturnCase{"int_min_plus_one", -0x7FFFFFFF, true}),
                         named_cases::CaseName());

TEST_F(SessionTest, DeviceVanishingAfterEnumerationIsAFailedRead) {
    SetDevice([](sim::State& s) {
        s.scsi = false;
        s.uvc = true;
        s.vanish = true;
    });
    device::BackgroundSettings settings{};
    EXPECT_EQ(ReadBackgroundSettings(settings), -2);
    EXPECT_EQ(ResultText(), device::kReadFailedText);
    EXPECT_EQ(sim::Load().openUvcHandles, 0u);
    EXPECT_TRUE(ComIsReleased());
}

TEST_F(SessionTest, MissingLibraryMeansNoDevice) {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring emptyFolder = std::wstring(temp) + L"qrt48_no_vendor_libraries";
    ::CreateDirectoryW(emptyFolder.c_str(), nullptr);
    device::SetVendorLibraryFolderForTests(emptyFolder);

    EXPECT_EQ(ReadFirmwareVersion(), -1);
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);
    EXPECT_TRUE(Log().empty());

    device::SetVendorLibraryFolderForTests(L"");
    EXPECT_EQ(ReadFirmwareVersion(), 10);
    ::RemoveDirectoryW(emptyFolder.c_str());
}

}  // namespace
