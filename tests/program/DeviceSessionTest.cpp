// The device sessions against the emulated device: transport choice, COM and
// handle balance, reports, results, and what reaches the device.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "SessionTestKinds.h"
#include "TestSupport.h"
#include "device/DeviceSessions.h"
#include "device/ResultMessages.h"
#include "device/VendorLibrary.h"
#include "sim/StateFileFormat.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

// Runs the device sessions against the emulated device and compares three things: what they
// return, what they show in the main window, and what the device's state and log hold afterwards.
// A test sets the state with SetDevice, runs a session and then loads the state again, since a
// loaded state is a copy that does not follow later changes. The first part calls the global
// functions that the pages use. The second part runs each typed device:: session beside its global
// counterpart over one table of device cases and expects both to agree.
class SessionTest : public ::testing::Test {
protected:
    // The order matters: the window looks for the device while it is created, so the state must
    // exist before it, and the log is cleared after it so that start-up entries do not count as a
    // test's own.
    void SetUp() override {
        SetDevice();
        window_ = CreateMainWindow();
        ASSERT_TRUE(sim::ClearLog());
    }
    void TearDown() override {
        window_.reset();
        // The library folder is a setting of the process, not of the fixture, so a change made by
        // one test would carry over into the next.
        device::SetVendorLibraryFolderForTests(L"");
    }

    // Loads the state on each call, so it has to be called after the session whose entries are
    // wanted.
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
    // Checks every entry, not just the transfers: once SCSI has answered, UVC must not even be
    // searched.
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
    // The whole course of a fallback: the SCSI search, the UVC search, one read and one close. An
    // extra search or a missing close changes the count.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].transport, sim::Transport::Scsi);
    EXPECT_EQ(log[1].transport, sim::Transport::Uvc);
    EXPECT_EQ(log[1].operation, sim::Operation::Enumerate);
    EXPECT_GT(log[1].result, 0) << "the UVC library found no device: COM was not initialised";
    EXPECT_EQ(log[2].operation, sim::Operation::Read);
    EXPECT_EQ(log[3].operation, sim::Operation::Close);
    // Together with the COM check below, this shows that the session gave back what it took, which
    // a correct result alone would not reveal.
    EXPECT_EQ(sim::Load().openUvcHandles, 0u);
    EXPECT_TRUE(ComIsReleased());
}

// Runs a session of `kind` with the Result box emptied first; answers the
// button mode read's warning when there is no device.
int RunSession(const session_kinds::SessionKind& kind, bool deviceMissing) {
    // Emptied so that a text left by the previous session cannot pass for this one's.
    g_pMainPage->SetResultText(L"");
    // The warning is modal, so run() would not return until it is answered. The watcher must
    // therefore exist before the call and live until it ends.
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
        // Set again for each kind, because a session that finds no device must leave the shown
        // version alone.
        window_->SetFirmwareVersionText(L"0x0a");
        EXPECT_EQ(RunSession(kind, true), kind.notFound.result);
        EXPECT_EQ(ResultText(), kind.notFound.text);
        EXPECT_EQ(FirmwareText(), L"0x0a");
    }
    // Transfers() rather than Log(), since a search that finds nothing still leaves a log entry.
    EXPECT_TRUE(Transfers().empty());
    EXPECT_TRUE(ComIsReleased());
}

TEST_F(SessionTest, ButtonModeReadWithoutDeviceShowsWarningBeforeTheResultChanges) {
    SetDevice([](sim::State& s) { s.scsi = false; });
    // A marker that ResultWhenSeen() compares against, to prove that the box comes up before the
    // Result text is replaced.
    window_->SetResultText(L"before");
    ModalWatcher watcher(device::kWarningCaption);
    EXPECT_EQ(ReadButtonMode(), -1);
    // The checks on the box's text and owner mean nothing unless a box was seen, so the test stops
    // here otherwise.
    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(watcher.MessageText(), device::kDeviceNotFoundLoudText);
    EXPECT_EQ(watcher.ResultWhenSeen(), L"before");
    // Owned by the chroma page, which makes its top-level window the box's owner.
    EXPECT_EQ(watcher.Owner(), ::GetAncestor(g_pChromaPage->GetSafeHwnd(), GA_ROOT));
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);
}

TEST_F(SessionTest, FirmwareReadTakesTheThirdByte) {
    // Three different bytes, so that the wrong one shows: the first would give 18, the second 52,
    // and only the third gives 10, displayed as 0x0a.
    SetDevice([](sim::State& s) { s.devices[0].firmware = {0x12, 0x34, 0x0a}; });
    EXPECT_EQ(ReadFirmwareVersion(), 10);
    EXPECT_EQ(FirmwareText(), L"0x0a");
    EXPECT_EQ(ResultText(), device::kConnectedText);
    const std::vector<sim::LogEntry> transfers = Transfers();
    // The version is one byte, but the session reads the whole three-byte block in a single
    // transfer.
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
    // The second device's block must still be all zeros, so a write sent to both handles would
    // fail here.
    EXPECT_EQ(state.devices[1].background, (std::array<std::uint8_t, 4>{}));
    for (const sim::LogEntry& entry : Transfers()) {
        EXPECT_EQ(entry.device, 0);
    }
}

// qrt48ctl --device N: the Nth handle of the transport the sessions take,
// or no device when that search found fewer.
TEST_F(SessionTest, TheDeviceAskedForIsTheListsHandleOfThatNumber) {
    // The chosen device number outlives the test. A destructor resets it to 0 even when an ASSERT
    // in the loop returns early.
    struct Restore {
        ~Restore() { device::UseDevice(0); }
    } restore;
    const struct {
        const char* why;
        bool scsi;
        bool uvc;
        // Counts from 0: 1 asks for the second device and 2 for a third, which does not exist
        // here.
        std::uint32_t device;
        device::SessionOutcome outcome;
        device::Transport transport;
        int reached;  // the sim's device index that was transferred with; -1: none
    } cases[] = {
        {"the second over SCSI", true, false, 1, device::SessionOutcome::Transferred, device::Transport::Scsi,
         1},
        {"the second over UVC", false, true, 1, device::SessionOutcome::Transferred, device::Transport::Uvc,
         1},
        {"the second over both: SCSI first", true, true, 1, device::SessionOutcome::Transferred,
         device::Transport::Scsi, 1},
        {"a third of two over SCSI: UVC is not searched", true, true, 2, device::SessionOutcome::NotFound,
         device::Transport::Scsi, -1},
        {"a third of two over UVC", false, true, 2, device::SessionOutcome::NotFound, device::Transport::Uvc,
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SetDevice([&](sim::State& s) {
            s.scsi = c.scsi;
            s.uvc = c.uvc;
            s.second = true;
            // Only the second device gets 0x0b, so the byte read tells which of the two answered.
            s.devices[1].firmware[2] = 0x0b;
        });
        device::UseDevice(c.device);
        const auto read = device::ReadFirmwareRegisters();
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.transport, c.transport);
        // The number the search found, whatever was asked for: it is 2 even when a third device is
        // requested and the outcome is NotFound.
        EXPECT_EQ(read.devices, 2u);
        EXPECT_EQ(read.bytes[device::kFirmwareVersionByte], c.reached == 1 ? 0x0b : 0);
        const std::vector<sim::LogEntry> transfers = Transfers();
        // With both transports present and device 2 requested, SCSI finds two, which is too few,
        // and the session ends as NotFound with no transfer. It does not fall back to UVC.
        ASSERT_EQ(transfers.size(), c.reached < 0 ? 0u : 1u);
        if (c.reached >= 0) {
            EXPECT_EQ(transfers[0].device, c.reached);
        }
        // Cases that expect SCSI must have no UVC entry at all. In the UVC cases the condition
        // holds for any entry, because the SCSI search comes first there.
        for (const sim::LogEntry& entry : Log()) {
            EXPECT_TRUE(c.transport == device::Transport::Uvc || entry.transport == sim::Transport::Scsi)
                << sim::FormatLogEntry(entry);
        }
        EXPECT_TRUE(ComIsReleased());
        EXPECT_EQ(sim::Load().openUvcHandles, 0u);
    }
}

TEST_F(SessionTest, WritesSendTheirBlockAtTheWriteIndex) {
    WriteChromaKey({0x10, 0x80, 0x80, 0xEB, 0xF0, 0xF0});
    EXPECT_EQ(WriteButtonMode(0x01), 1);
    const std::vector<sim::LogEntry> transfers = Transfers();
    // The log keeps the order of the calls: the chroma key's six bytes first, then the button
    // mode's single byte.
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
    // Cleared so that the comparison below can only succeed with bytes from this read.
    g_abLastRead = {};
    EXPECT_TRUE(ReadChromaKey());
    EXPECT_EQ(g_abLastRead, (device::ChromaKeyRange{10, 20, 30, 200, 210, 220}));
    // The byte must come back as 255. Widened as a signed value, 0xFF would become -1, which is
    // the result for no device.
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
                // Makes one transfer fail and is then used up, so each session gets it through a
                // fresh SetDevice.
                s.failNext = 1;
            });
            EXPECT_EQ(RunSession(kind, false), kind.failed.result);
            EXPECT_EQ(ResultText(), kind.failed.text);
            // SetDevice left the registers at their defaults, so comparing with a default-built
            // set is enough to catch a write that got through.
            EXPECT_EQ(sim::Load().devices[0], sim::DeviceRegisters{}) << "a failed write changed the device";
        }
    }
}

// ... and a failed read delivers nothing to where its bytes would go.
TEST_F(SessionTest, FailedReadsLeaveTheirDestinationsAsTheyWere) {
    // Arms one failure and keeps the rest of the state. It is called before each session, as each
    // one uses it up. Its ASSERT leaves only the lambda, not the test.
    const auto failNextTransfer = [] { ASSERT_TRUE(sim::Update([](sim::State& s) { s.failNext = 1; })); };

    failNextTransfer();
    // The 9s are a marker: they must survive, so neither zeros nor partly read bytes may be stored
    // when the transfer fails.
    device::BackgroundSettings settings{9, 9, 9, 9};
    EXPECT_EQ(ReadBackgroundSettings(settings), kReadFailed);
    EXPECT_EQ(settings, (device::BackgroundSettings{9, 9, 9, 9}));

    failNextTransfer();
    g_abLastRead = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(ReadChromaKey());
    EXPECT_EQ(g_abLastRead, (device::ChromaKeyRange{1, 2, 3, 4, 5, 6}));

    failNextTransfer();
    // Differs from the device's own 0x0a, so a version written despite the failure would show.
    window_->SetFirmwareVersionText(L"0x0b");
    EXPECT_EQ(ReadFirmwareVersion(), kReadFailed);
    EXPECT_EQ(FirmwareText(), L"0x0b");
}

// What a transfer returns means nothing documented. A library that answers
// 1 (TRUE) or a byte count on success must work; only a negative answer is a
// failure, even when the device did take the bytes.
struct ReturnCase {
    const char* name;
    // What the emulated library answers for a transfer that it did carry out.
    int returned;
    bool failure;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a struct may be shown as raw bytes.
void PrintTo(const ReturnCase& c, std::ostream* out) {
    *out << c.name << " (" << c.returned << ")";
}

class SessionReturnValue : public SessionTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(SessionReturnValue, OnlyANegativeReturnIsAFailure) {
    const ReturnCase& c = GetParam();
    for (const session_kinds::SessionKind& kind : session_kinds::kSessionKinds) {
        SCOPED_TRACE(kind.name);
        SetDevice([&](sim::State& s) { s.successResult = c.returned; });
        // Only the sign decides: a return of 6 or 0x7FFFFFFF expects the same as 0, while -1 and
        // -7 both expect the failed result and text.
        const session_kinds::Expected& expected = c.failure ? kind.failed : kind.found;
        EXPECT_EQ(RunSession(kind, false), expected.result);
        EXPECT_EQ(ResultText(), expected.text);
    }
}

// Covers both sides of the border, 0 and -1, and values near both ends of int, so a check for a
// particular number such as 0 or -1 fails at least one case.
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
    // -2 and not -1: the search did find the device, so its loss before the read is a failed
    // transfer and not a missing device.
    EXPECT_EQ(ReadBackgroundSettings(settings), -2);
    EXPECT_EQ(ResultText(), device::kReadFailedText);
    // The handle must be closed even though the device behind it has gone.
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
    // Entirely empty, unlike a search that finds nothing: with no library to load, not even a
    // search reaches the emulated device.
    EXPECT_TRUE(Log().empty());

    device::SetVendorLibraryFolderForTests(L"");
    // The device is found again once the folder is put back, so the earlier failure to load must
    // not be remembered.
    EXPECT_EQ(ReadFirmwareVersion(), 10);
    ::RemoveDirectoryW(emptyFolder.c_str());
}

// ---- The typed sessions ----------------------------------------------------

// Over which transports the emulated device answers, whether its transfer
// fails, and the result every typed session must give for it.
struct DeviceCase {
    const char* name;
    bool scsi;
    bool uvc;
    bool failTransfer;
    // Only the outcome and the transport are given and compared.
    device::SessionResult expected;
};

using device::SessionOutcome;
using device::Transport;

// With neither transport answering, the transport is None. This differs from asking for a device
// number that is too high, where the transport that was searched is still named.
const DeviceCase kDeviceCases[] = {
    {"found over SCSI", true, false, false, {SessionOutcome::Transferred, Transport::Scsi}},
    {"found over both, taken over SCSI", true, true, false, {SessionOutcome::Transferred, Transport::Scsi}},
    {"UVC only", false, true, false, {SessionOutcome::Transferred, Transport::Uvc}},
    {"not found", false, false, false, {SessionOutcome::NotFound, Transport::None}},
    {"failed over SCSI", true, false, true, {SessionOutcome::TransferFailed, Transport::Scsi}},
    {"failed over UVC", false, true, true, {SessionOutcome::TransferFailed, Transport::Uvc}},
};

// Registers unlike the defaults and unlike what the writes send, so that
// bytes from the wrong place, or zeros passed off as read, show.
void PutCase(sim::State& s, const DeviceCase& c) {
    // The shims' checks and the kTypedKinds table repeat these numbers: 0x0b, the six chroma key
    // bytes, 0x5A and the four background bytes. A change here must be made there too.
    s.devices[0].firmware = {0x12, 0x34, 0x0b};
    s.devices[0].chromaKey = {10, 20, 30, 200, 210, 220};
    s.devices[0].buttonMode = {0x5A};
    s.devices[0].background = {0x01, 173, 42, 26};
    s.scsi = c.scsi;
    s.uvc = c.uvc;
    // The failure is used up by one transfer, so this state has to be put in place again before
    // each run.
    s.failNext = c.failTransfer ? 1 : 0;
}

// The written values must stay different from those in PutCase, or a write that never reached the
// device would look successful.
constexpr device::ChromaKeyRange kChromaKeyWritten{0x10, 0x80, 0x80, 0xEB, 0xF0, 0xF0};
constexpr std::uint8_t kButtonModeWritten = device::ButtonMode::Loopback;
constexpr device::BackgroundSettings kBackgroundWritten{device::BackgroundMode::AlwaysOn, 0x10, 0x80, 0x80};

// A typed session's result with its bytes, the same for every block; a write
// has none.
struct TypedRun {
    device::SessionResult session;
    // Stays empty for a write. A read that fails still carries its block's full length in zeros.
    std::vector<std::uint8_t> bytes;
};

template <class Bytes>
TypedRun RunOf(const device::ReadResult<Bytes>& read) {
    // The button mode is a single byte and has no begin() or end(). The choice is made at compile
    // time, so the other branch is not compiled for it.
    if constexpr (std::is_same_v<Bytes, std::uint8_t>) {
        return {read, {read.bytes}};
    } else {
        return {read, {read.bytes.begin(), read.bytes.end()}};
    }
}

// The typed sessions, their results with their bytes.
TypedRun TypedReadFirmware() {
    return RunOf(device::ReadFirmwareRegisters());
}
TypedRun TypedReadChromaKey() {
    return RunOf(device::ReadChromaKeyRegisters());
}
TypedRun TypedWriteChromaKey() {
    return {device::WriteChromaKeyRegisters(kChromaKeyWritten), {}};
}
TypedRun TypedReadButtonMode() {
    return RunOf(device::ReadButtonModeRegister());
}
TypedRun TypedWriteButtonMode() {
    return {device::WriteButtonModeRegister(kButtonModeWritten), {}};
}
TypedRun TypedReadBackground() {
    return RunOf(device::ReadBackgroundRegisters());
}
TypedRun TypedWriteBackground() {
    return {device::WriteBackgroundRegisters(kBackgroundWritten), {}};
}

// The shims, their results as numbers. The two that deliver their bytes
// elsewhere check them there.
int ShimReadFirmware() {
    return ReadFirmwareVersion();
}
int ShimReadChromaKey() {
    // Cleared first, so that a failed read has to leave zeros and a successful one has to fill in
    // all six bytes.
    g_abLastRead = {};
    const bool read = ReadChromaKey();
    // Where the chroma page takes what was read from.
    const device::ChromaKeyRange expected =
        read ? device::ChromaKeyRange{10, 20, 30, 200, 210, 220} : device::ChromaKeyRange{};
    EXPECT_EQ(g_abLastRead, expected);
    // Turns the bool into a number so that this shim fits the same table as the others.
    return read ? 1 : 0;
}
int ShimWriteChromaKey() {
    WriteChromaKey(kChromaKeyWritten);
    return 0;  // the chroma key write gives no result
}
int ShimReadButtonMode() {
    return ReadButtonMode();
}
int ShimWriteButtonMode() {
    return WriteButtonMode(kButtonModeWritten);
}
int ShimReadBackground() {
    // Starts from a marker of 9s: after a read that did not succeed the struct must still hold
    // them, otherwise it must hold the values from PutCase.
    device::BackgroundSettings settings{9, 9, 9, 9};
    const int result = ReadBackgroundSettings(settings);
    const device::BackgroundSettings expected = result == kSessionDone
                                                    ? device::BackgroundSettings{0x01, 173, 42, 26}
                                                    : device::BackgroundSettings{9, 9, 9, 9};
    EXPECT_EQ(settings, expected);
    return result;
}
int ShimWriteBackground() {
    return WriteBackgroundSettings(kBackgroundWritten);
}

// Each typed session beside its global shim, and what the shim returns with
// the registers PutCase gives when found, when not found and when the
// transfer fails: the numbers the pages have always been given, written out.
struct TypedKind {
    const char* name;
    sim::Block block;
    // Needed beside the block, because a read and a write share the same block and are checked
    // differently.
    bool write;
    TypedRun (*typed)();
    int (*shim)();
    int shimFound;
    // The numbers do not always tell the two failures apart. Button mode and background reads give
    // -1 for no device and -2 for a failed transfer, their writes give -1 for both, and the chroma
    // key read gives 0 for both.
    int shimNotFound;
    int shimFailed;
};

// clang-format off
const TypedKind kTypedKinds[] = {
    {"ReadFirmwareRegisters", sim::Block::Firmware, false, TypedReadFirmware, ShimReadFirmware,
     0x0b, -1, -2},
    {"ReadChromaKeyRegisters", sim::Block::ChromaKey, false, TypedReadChromaKey, ShimReadChromaKey,
     1, 0, 0},
    {"WriteChromaKeyRegisters", sim::Block::ChromaKey, true, TypedWriteChromaKey, ShimWriteChromaKey,
     0, 0, 0},
    {"ReadButtonModeRegister", sim::Block::ButtonMode, false, TypedReadButtonMode, ShimReadButtonMode,
     0x5A, -1, -2},
    {"WriteButtonModeRegister", sim::Block::ButtonMode, true, TypedWriteButtonMode, ShimWriteButtonMode,
     1, -1, -1},
    {"ReadBackgroundRegisters", sim::Block::Background, false, TypedReadBackground, ShimReadBackground,
     1, -1, -2},
    {"WriteBackgroundRegisters", sim::Block::Background, true, TypedWriteBackground, ShimWriteBackground,
     1, -1, -1},
};
// clang-format on

std::vector<std::uint8_t> WrittenBy(const TypedKind& kind) {
    switch (kind.block) {
        case sim::Block::ChromaKey:
            return {kChromaKeyWritten.begin(), kChromaKeyWritten.end()};
        case sim::Block::ButtonMode:
            return {kButtonModeWritten};
        case sim::Block::Background:
            return {kBackgroundWritten.begin(), kBackgroundWritten.end()};
        // No kind writes the firmware block, so this case has no bytes to name and falls through
        // to the empty result.
        case sim::Block::Firmware:
            break;
    }
    return {};
}

int ShimExpected(const TypedKind& kind, SessionOutcome outcome) {
    switch (outcome) {
        case SessionOutcome::Transferred:
            return kind.shimFound;
        case SessionOutcome::NotFound:
            return kind.shimNotFound;
        // Leaves the switch for the return below it, so every path gives a value.
        case SessionOutcome::TransferFailed:
            break;
    }
    return kind.shimFailed;
}

// What one run showed the user: the Result box's text and whether the
// warning box came up.
struct Shown {
    std::wstring result;
    bool warning;
};

template <class Run>
Shown RunShowing(Run&& run) {
    g_pMainPage->SetResultText(L"");
    // Present for every run, because here the appearance of the warning is itself part of what is
    // compared. It is also created before run(), which would block on the modal box.
    const ModalWatcher warning(device::kWarningCaption);
    run();
    // Read while the watcher is still alive and after run() has returned, so both values describe
    // the finished session.
    return {ResultText(), warning.Seen()};
}

// Each typed session gives the outcome, the transport and, for a read, the
// bytes the device holds (zeros when it read nothing); each shim returns what
// it always has from the same session, and both show the user the same.
TEST_F(SessionTest, TypedSessionsGiveOutcomeTransportAndBytes) {
    // Six device cases with seven kinds make 42 pairs, and each pair runs twice, once typed and
    // once through the shim.
    for (const DeviceCase& c : kDeviceCases) {
        for (const TypedKind& kind : kTypedKinds) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            SetDevice([&](sim::State& s) { PutCase(s, c); });
            // Kept in a named variable because the span below points into it; a span into a
            // temporary would dangle.
            const sim::DeviceRegisters before = sim::Load().devices[0];
            const std::span<const std::uint8_t> held = before.Bytes(kind.block);

            TypedRun typed;
            const Shown typedShown = RunShowing([&] { typed = kind.typed(); });
            EXPECT_EQ(typed.session.outcome, c.expected.outcome);
            EXPECT_EQ(typed.session.transport, c.expected.transport);
            EXPECT_EQ(typed.session.Transferred(), c.expected.outcome == SessionOutcome::Transferred);

            const sim::DeviceRegisters after = sim::Load().devices[0];
            const std::span<const std::uint8_t> now = after.Bytes(kind.block);
            const std::vector<std::uint8_t> heldBytes(held.begin(), held.end());
            // A write must leave exactly the bytes it sent when it was transferred, and the old
            // bytes when it was not.
            if (kind.write) {
                EXPECT_TRUE(typed.bytes.empty());
                EXPECT_EQ(std::vector<std::uint8_t>(now.begin(), now.end()),
                          typed.session.Transferred() ? WrittenBy(kind) : heldBytes);
            } else {
                // For a firmware read over a failed transfer this expects three zeros, not an
                // empty vector and not the device's 0x12, 0x34, 0x0b.
                EXPECT_EQ(typed.bytes, typed.session.Transferred()
                                           ? heldBytes
                                           : std::vector<std::uint8_t>(held.size(), 0));
                EXPECT_EQ(after, before) << "a read changed the device";
            }
            // Of all the sessions, only the button mode read warns, and only when no device was
            // found, not after a failed transfer.
            EXPECT_EQ(typedShown.warning, c.expected.outcome == SessionOutcome::NotFound &&
                                              kind.block == sim::Block::ButtonMode && !kind.write);

            // The typed run may have changed the registers or used up the failure, so the shim
            // gets the same state afresh.
            SetDevice([&](sim::State& s) { PutCase(s, c); });
            int shimResult = 0;
            const Shown shimShown = RunShowing([&] { shimResult = kind.shim(); });
            EXPECT_EQ(shimResult, ShimExpected(kind, c.expected.outcome));
            // Compared with the typed run rather than with fixed texts, so the two ways into a
            // session cannot drift apart in what the user sees.
            EXPECT_EQ(shimShown.result, typedShown.result);
            EXPECT_EQ(shimShown.warning, typedShown.warning);
        }
    }
    // Checked once after all the runs, so something left unreleased by any one of them can still
    // show here.
    EXPECT_TRUE(ComIsReleased());
    EXPECT_EQ(sim::Load().openUvcHandles, 0u);
}

}  // namespace
