// The emulated device, driven through the stand-in I2C libraries loaded from
// the test program's folder the way the tool loads the vendor's, and through
// the state file that devsim and the tests share.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DebugOutputCapture.h"
#include "TestSupport.h"
#include "device/portable/VendorApi.h"
#include "framework/KernelHandle.h"
#include "framework/Module.h"
#include "framework/ScopedCom.h"
#include "sim/DevsimCommand.h"
#include "sim/SimState.h"
#include "sim/StateFile.h"
#include "sim/StateFileFormat.h"
#include "harness/ProcessFiles.h"
#include "tests/NamedCase.h"

namespace sim {
// Readable failure messages for log entries and whole states.
void PrintTo(const LogEntry& entry, std::ostream* os) {
    *os << FormatLogEntry(entry);
}
// GoogleTest finds these by the argument's namespace, so they must stay in `sim`. The line break
// first puts the state, which takes several lines, below the failure text.
void PrintTo(const State& state, std::ostream* os) {
    *os << '\n' << FormatState(state);
}
}  // namespace sim

namespace {

using Bytes = std::vector<std::uint8_t>;
using sim::Operation;
using sim::Transport;

// What read buffers are filled with beforehand. It differs from the zero the registers start with,
// so a read that wrongly delivered zeros would still be noticed.
constexpr std::uint8_t kUntouched = 0xCC;

// The folder of the program's libraries, ready for a file name.
std::wstring LibraryFolder() {
    return testing_support::ExeFolder() + L"\\";
}

// The two handles must stay above the function pointers: members are initialised in the order they
// are declared, and each pointer is looked up through a handle. Complete() then tells in one check
// whether a library or one of its functions is missing.
struct VendorLibraries {
    fw::ModuleHandle scsi = fw::LoadLibraryAt(LibraryFolder() + L"P2pdSCSICommon.dll");
    fw::ModuleHandle uvc = fw::LoadLibraryAt(LibraryFolder() + L"P2pdUVCCommon.dll");
    ScsiSearchFn getScsi = fw::ProcAddress<ScsiSearchFn>(scsi.Get(), "GetBridgeCDROMHandle");
    I2CTransferFn scsiRead = fw::ProcAddress<I2CTransferFn>(scsi.Get(), "Scsi_I2CM_Read");
    I2CTransferFn scsiWrite = fw::ProcAddress<I2CTransferFn>(scsi.Get(), "Scsi_I2CM_Write");
    UvcSearchFn getUvc = fw::ProcAddress<UvcSearchFn>(uvc.Get(), "GetBridgeUVCHandle");
    UvcCloseFn closeUvc = fw::ProcAddress<UvcCloseFn>(uvc.Get(), "CloseBridgeUVCHandle");
    I2CTransferFn uvcRead = fw::ProcAddress<I2CTransferFn>(uvc.Get(), "UVC_I2CM_Read");
    I2CTransferFn uvcWrite = fw::ProcAddress<I2CTransferFn>(uvc.Get(), "UVC_I2CM_Write");

    bool Complete() const {
        return getScsi && scsiRead && scsiWrite && getUvc && closeUvc && uvcRead && uvcWrite;
    }
};

const VendorLibraries& Libraries() {
    // Loaded at the first call and kept for the rest of the program, so all tests work with the
    // same loaded libraries. What must start afresh for a test is the state file, not the
    // libraries.
    static const VendorLibraries libraries;
    return libraries;
}

using fw::ScopedCom;

// Used in test names as well, where GoogleTest allows letters, digits and underscores only.
const char* Name(Transport transport) {
    return transport == Transport::Scsi ? "Scsi" : "Uvc";
}

// Tests change the device through SetState, which edits the shared state file, and use it through
// the library functions, which work on the same file. What the libraries did is then read back
// with sim::Load. The state outlives a test, so SetUp resets it before each one.
class SimDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lib_.Complete()) << "stand-in libraries missing beside the test program";
        ASSERT_TRUE(sim::Reset());
    }

    // GoogleTest's ASSERT macros need a function that returns nothing, which is why failure is
    // reported here and not by a result.
    static void SetState(const std::function<void(sim::State&)>& change) { ASSERT_TRUE(sim::Update(change)); }

    // The handles of the transport, found as the tool finds them (UVC with COM
    // initialised for the search only).
    HandleList Enumerate(Transport transport) const {
        // Starts empty because the searches add to the list they are given, behind the handles
        // already counted in it.
        HandleList list{};
        if (transport == Transport::Scsi) {
            lib_.getScsi(&list);
        } else {
            // COM ends when this function returns, while the handles stay usable for the transfers
            // after it. UVC handles also stay open, and counted in the state, until a test closes
            // them.
            const ScopedCom com;
            EXPECT_TRUE(com.Succeeded());
            lib_.getUvc(&list, "3E1F", "6c2b");
        }
        return list;
    }

    I2CTransferFn ReadFn(Transport transport) const {
        return transport == Transport::Scsi ? lib_.scsiRead : lib_.uvcRead;
    }
    I2CTransferFn WriteFn(Transport transport) const {
        return transport == Transport::Scsi ? lib_.scsiWrite : lib_.uvcWrite;
    }

    // Reads a block through the handle; nothing if the read failed (the
    // buffer must then be untouched).
    std::optional<Bytes> Read(Transport transport, void* handle, std::uint32_t index,
                              std::uint16_t length) const {
        // Read reports a failure as nothing, but first checks that the buffer still holds the
        // filling. Each test that expects std::nullopt thereby also checks that a failed read
        // leaves the caller's memory alone.
        Bytes buffer(length, kUntouched);
        if (ReadFn(transport)(handle, 0x94, 1, index, length, buffer.data()) != 0) {
            EXPECT_EQ(buffer, Bytes(length, kUntouched)) << "a failed read changed the buffer";
            return std::nullopt;
        }
        return buffer;
    }

    // The bytes are taken by value because the transfer function wants a buffer it could write to.
    // Their number becomes the length argument, so a wrong length has to be tested by calling the
    // function directly.
    int Write(Transport transport, void* handle, std::uint32_t index, Bytes bytes) const {
        return WriteFn(transport)(handle, 0x94, 1, index, static_cast<std::uint16_t>(bytes.size()),
                                  bytes.data());
    }

    const VendorLibraries& lib_ = Libraries();
};

// ---- Defaults and enumeration ----------------------------------------------

TEST_F(SimDeviceTest, WithoutStateFileOneDeviceAnswersOverScsiWithFirmware10) {
    // Deleting must succeed, which shows that SetUp's reset had left a file. From here on the
    // defaults come from the code and not from the file.
    ASSERT_TRUE(::DeleteFileW(sim::StatePath().c_str()));

    const sim::State state = sim::Load();
    EXPECT_EQ(state, sim::State{});
    EXPECT_TRUE(state.scsi);
    EXPECT_FALSE(state.uvc);
    EXPECT_FALSE(state.second);
    EXPECT_EQ(state.failNext, 0u);
    EXPECT_FALSE(state.vanish);
    EXPECT_EQ(state.openUvcHandles, 0u);

    const HandleList scsi = Enumerate(Transport::Scsi);
    ASSERT_EQ(scsi.count, 1u);
    EXPECT_EQ(Read(Transport::Scsi, scsi.handles[0], 0x06, 3), (Bytes{0x00, 0x00, 0x0a}));
    // The read indexes of the three writable blocks. Each block's length is looked up, since a
    // read of any other length is refused.
    for (const std::uint32_t index : {0x11u, 0x13u, 0x15u}) {
        const std::uint16_t length = sim::FindBlockByReadIndex(index)->length;
        EXPECT_EQ(Read(Transport::Scsi, scsi.handles[0], index, length), Bytes(length, 0)) << index;
    }
    EXPECT_EQ(Enumerate(Transport::Uvc).count, 0u);
}

// The first three fields are what is set, the last two how many handles each search must then
// find.
struct Attachment {
    bool scsi;
    bool uvc;
    bool second;
    std::uint32_t scsiHandles;
    std::uint32_t uvcHandles;
};

class EnumerationTest : public SimDeviceTest, public ::testing::WithParamInterface<Attachment> {};

TEST_P(EnumerationTest, EachTransportListsTheDevicesAttachedOverIt) {
    const Attachment a = GetParam();
    SetState([&](sim::State& s) {
        s.scsi = a.scsi;
        s.uvc = a.uvc;
        s.second = a.second;
    });

    const HandleList scsi = Enumerate(Transport::Scsi);
    const HandleList uvc = Enumerate(Transport::Uvc);

    ASSERT_EQ(scsi.count, a.scsiHandles);
    ASSERT_EQ(uvc.count, a.uvcHandles);
    // The handles of both transports go into one list and are compared pair by pair, up to four
    // handles in six pairs. A handle shared by two devices, or by the two routes to one device,
    // would make a transfer ambiguous.
    std::vector<void*> all(scsi.handles, scsi.handles + scsi.count);
    all.insert(all.end(), uvc.handles, uvc.handles + uvc.count);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_NE(all[i], nullptr);
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_NE(all[i], all[j]) << "handles must tell device and transport apart";
        }
    }
    // Enumerate does not close what it found, so the count equals the UVC handles just listed.
    // SCSI handles are not counted.
    EXPECT_EQ(sim::Load().openUvcHandles, a.uvcHandles);
}

// The last case has a second device but no transport: `second` adds a device to the transports
// attached and does not attach one itself. With both transports it adds one handle to each, which
// gives 2 and 2.
INSTANTIATE_TEST_SUITE_P(
    Attachments, EnumerationTest,
    ::testing::Values(Attachment{false, false, false, 0, 0}, Attachment{true, false, false, 1, 0},
                      Attachment{false, true, false, 0, 1}, Attachment{true, true, false, 1, 1},
                      Attachment{true, true, true, 2, 2}, Attachment{false, true, true, 0, 2},
                      Attachment{false, false, true, 0, 0}));

// COM is initialised for each thread, so new threads are used: they start without it whatever the
// test's own thread has done. The search must find nothing there and leave no handle open, and
// must work in both threading models.
TEST_F(SimDeviceTest, UvcFindsNothingOnAThreadWithoutCom) {
    SetState([](sim::State& s) { s.uvc = true; });

    HandleList withoutCom{};
    std::thread([&] { lib_.getUvc(&withoutCom, "3E1F", "6c2b"); }).join();
    EXPECT_EQ(withoutCom.count, 0u);
    EXPECT_EQ(sim::Load().openUvcHandles, 0u);

    for (const DWORD model : {COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED}) {
        std::uint32_t found = 0;
        std::thread([&] {
            const ScopedCom com(model);
            HandleList withCom{};
            lib_.getUvc(&withCom, "3E1F", "6c2b");
            found = withCom.count;
            // Closed before the thread ends, while its COM is still initialised, and before the
            // second model is tried.
            lib_.closeUvc(&withCom);
        }).join();
        EXPECT_EQ(found, 1u) << "COM model " << model;
    }
}

struct IdTexts {
    const char* vendor;
    const char* product;
    bool found;
};

class UvcIdTest : public SimDeviceTest, public ::testing::WithParamInterface<IdTexts> {};

// Upper and lower case do not matter but the whole text does: "3E1F0" and "3E1" each differ from
// "3E1F" by one character in length and find nothing. Swapped, empty and null texts must find
// nothing too, and must not crash.
TEST_P(UvcIdTest, VendorAndProductTextsMatchWhateverTheirCase) {
    SetState([](sim::State& s) { s.uvc = true; });
    const ScopedCom com;
    HandleList list{};
    lib_.getUvc(&list, GetParam().vendor, GetParam().product);
    EXPECT_EQ(list.count, GetParam().found ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Texts, UvcIdTest,
                         ::testing::Values(IdTexts{"3E1F", "6c2b", true}, IdTexts{"3e1f", "6C2B", true},
                                           IdTexts{"3E1F", "6C2B", true}, IdTexts{"3E1F", "6c2c", false},
                                           IdTexts{"3E1E", "6c2b", false}, IdTexts{"3E1F0", "6c2b", false},
                                           IdTexts{"3E1", "6c2b", false}, IdTexts{"6c2b", "3E1F", false},
                                           IdTexts{"", "", false}, IdTexts{nullptr, "6c2b", false},
                                           IdTexts{"3E1F", nullptr, false}));

TEST_F(SimDeviceTest, NullListIsIgnored) {
    SetState([](sim::State& s) { s.uvc = true; });
    const sim::State before = sim::Load();

    lib_.getScsi(nullptr);
    {
        const ScopedCom com;
        lib_.getUvc(nullptr, "3E1F", "6c2b");
    }
    lib_.closeUvc(nullptr);

    sim::State after = sim::Load();
    // The log is evened out before comparing, because ignored calls may still be logged.
    // Everything else, the count of open handles included, must be as before.
    after.log = before.log;
    EXPECT_EQ(after, before);
}

// Two devices are attached and one place is free: the first device takes the place and the second
// is left out. A list already full, or one whose count lies past the capacity, must come back with
// its count unchanged.
TEST_F(SimDeviceTest, ListNeverGrowsBeyondItsCapacity) {
    SetState([](sim::State& s) { s.second = true; });
    int marker = 0;

    HandleList almostFull{};
    almostFull.count = kHandleListCapacity - 1;
    // The address of a local variable stands for the entries already there; no search returns it,
    // so it shows which places were written.
    std::fill(almostFull.handles, almostFull.handles + almostFull.count, &marker);
    lib_.getScsi(&almostFull);
    ASSERT_EQ(almostFull.count, static_cast<std::uint32_t>(kHandleListCapacity));
    EXPECT_EQ(almostFull.handles[kHandleListCapacity - 2], &marker);
    EXPECT_NE(almostFull.handles[kHandleListCapacity - 1], &marker);

    HandleList full = almostFull;
    lib_.getScsi(&full);
    EXPECT_EQ(full.count, static_cast<std::uint32_t>(kHandleListCapacity));

    // A count that cannot be right must not be used as a position: writing at handles[1000] would
    // hit memory outside the list.
    HandleList garbage{};
    garbage.count = 1000;
    lib_.getScsi(&garbage);
    EXPECT_EQ(garbage.count, 1000u);
    EXPECT_EQ(garbage.handles[0], nullptr);
}

// ---- Registers ---------------------------------------------------------------

struct BlockCase {
    Transport transport;
    sim::Block block;
};

class BlockRoundTripTest : public SimDeviceTest, public ::testing::WithParamInterface<BlockCase> {};

// Each block is written at one index and read back at another, over the transport the case names
// and with only that one attached. The loop fills the block with A0, A1, A2 and so on, all
// different and none zero, so shifted or swapped bytes would show.
TEST_P(BlockRoundTripTest, WriteSetsWhatTheNextReadAtTheFollowingIndexReturns) {
    const Transport transport = GetParam().transport;
    const sim::Block block = GetParam().block;
    const sim::BlockInfo& info = sim::InfoOf(block);
    SetState([&](sim::State& s) {
        s.scsi = transport == Transport::Scsi;
        s.uvc = transport == Transport::Uvc;
    });
    Bytes bytes(info.length);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    const HandleList list = Enumerate(transport);
    ASSERT_EQ(list.count, 1u);

    ASSERT_EQ(Write(transport, list.handles[0], info.writeIndex, bytes), 0);
    EXPECT_EQ(Read(transport, list.handles[0], info.readIndex, info.length), bytes);

    sim::State expected;
    expected.scsi = transport == Transport::Scsi;
    expected.uvc = transport == Transport::Uvc;
    // `expected` starts from the defaults and gets only this block. Comparing all devices
    // therefore also shows a write that spilled into another block or into the second device. The
    // states are not compared whole, since the transfers have added to the log.
    std::copy(bytes.begin(), bytes.end(), expected.devices[0].Bytes(block).begin());
    sim::State actual = sim::Load();
    EXPECT_EQ(actual.devices, expected.devices) << "exactly this block of the first device changed";
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockRoundTripTest,
                         ::testing::Values(BlockCase{Transport::Scsi, sim::Block::ChromaKey},
                                           BlockCase{Transport::Scsi, sim::Block::ButtonMode},
                                           BlockCase{Transport::Scsi, sim::Block::Background},
                                           BlockCase{Transport::Uvc, sim::Block::ChromaKey},
                                           BlockCase{Transport::Uvc, sim::Block::ButtonMode},
                                           BlockCase{Transport::Uvc, sim::Block::Background}),
                         [](const auto& info) {
                             // Gives names such as "Scsi" followed by the block's number.
                             // GoogleTest requires each name to be used once, and transport and
                             // block together are unique here.
                             return std::string(Name(info.param.transport)) +
                                    std::to_string(static_cast<int>(info.param.block));
                         });

TEST_F(SimDeviceTest, FirmwareReadReturnsTheSetBlock) {
    SetState([](sim::State& s) {
        s.uvc = true;
        s.devices[0].firmware = {0x12, 0x34, 0x0b};
    });
    // SCSI is attached by default, so with UVC added both routes lead to the same device and must
    // return the same firmware block.
    for (const Transport transport : {Transport::Scsi, Transport::Uvc}) {
        const HandleList list = Enumerate(transport);
        ASSERT_EQ(list.count, 1u);
        EXPECT_EQ(Read(transport, list.handles[0], 0x06, 3), (Bytes{0x12, 0x34, 0x0b})) << Name(transport);
    }
}

class SecondDeviceTest : public SimDeviceTest, public ::testing::WithParamInterface<Transport> {};

// The two devices get different firmware, which shows that the handles come in device order. The
// write then goes to the second handle only, and both the reads and the stored state must show the
// first device untouched.
TEST_P(SecondDeviceTest, IsTheSecondHandleWithRegistersOfItsOwn) {
    const Transport transport = GetParam();
    SetState([](sim::State& s) {
        s.uvc = true;
        s.second = true;
        s.devices[1].firmware = {0, 0, 0x05};
        s.devices[1].background = {9, 9, 9, 9};
    });
    const HandleList list = Enumerate(transport);
    ASSERT_EQ(list.count, 2u);

    EXPECT_EQ(Read(transport, list.handles[0], 0x06, 3), (Bytes{0, 0, 0x0a}));
    EXPECT_EQ(Read(transport, list.handles[1], 0x06, 3), (Bytes{0, 0, 0x05}));
    ASSERT_EQ(Write(transport, list.handles[1], 0x14, {1, 2, 3, 4}), 0);
    EXPECT_EQ(Read(transport, list.handles[0], 0x15, 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Read(transport, list.handles[1], 0x15, 4), (Bytes{1, 2, 3, 4}));

    const sim::State state = sim::Load();
    // Not only the background but all registers of the first device must still be at their
    // defaults.
    EXPECT_EQ(state.devices[0], sim::DeviceRegisters{});
    EXPECT_EQ(state.devices[1].background, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Transports, SecondDeviceTest, ::testing::Values(Transport::Scsi, Transport::Uvc),
                         [](const auto& info) { return std::string(Name(info.param)); });

// ---- Refusals ----------------------------------------------------------------

enum class HandleKind { Own, Null, LocalVariable, OtherTransport, Shifted };

// One argument changed from a good call (read 6 bytes at 0x11, or write 6
// bytes at 0x10, slave 0x94, third argument 1).
struct RefusedCall {
    // The fields start out as the good call, so a case names only what it changes. WriteFirmware
    // changes two: it sets the firmware block's length of 3 along with the index, so that the
    // length cannot be the reason for the refusal.
    bool write;
    HandleKind handle = HandleKind::Own;
    std::uint8_t slave = 0x94;
    std::uint8_t third = 1;
    // Empty means the good index, which cannot be a single default here because it is 0x11 for a
    // read and 0x10 for a write.
    std::optional<std::uint32_t> index{};
    std::uint16_t length = 6;
    bool nullBuffer = false;
};

using Refusal = named_cases::Named<RefusedCall>;

class RefusalTest : public SimDeviceTest,
                    public ::testing::WithParamInterface<std::tuple<Transport, Refusal>> {};

// A refused call must return an error, leave the caller's buffer alone, and change nothing in the
// state except for its log entry. The good call at the end, with the same handle, shows that the
// refusal came from the one changed argument and that nothing stays blocked after it.
TEST_P(RefusalTest, IsRefusedAndChangesNothing) {
    const Transport transport = std::get<0>(GetParam());
    const Refusal& refusal = std::get<1>(GetParam());
    const Transport other = transport == Transport::Scsi ? Transport::Uvc : Transport::Scsi;
    SetState([](sim::State& s) {
        s.uvc = true;
        // Not zero and not the value written below, so either kind of wrong transfer would leave a
        // trace: a read in the buffer, a write in the registers.
        s.devices[0].chromaKey = {1, 2, 3, 4, 5, 6};
    });
    const HandleList own = Enumerate(transport);
    // Both transports are attached, so this handle is a good one for the other library. It must be
    // refused because of the route it belongs to, not because it is unknown everywhere.
    const HandleList foreign = Enumerate(other);
    ASSERT_EQ(own.count, 1u);
    ASSERT_EQ(foreign.count, 1u);
    int local = 0;
    void* handle = own.handles[0];
    switch (refusal.handle) {
        case HandleKind::Own:
            break;
        case HandleKind::Null:
            handle = nullptr;
            break;
        case HandleKind::LocalVariable:
            handle = &local;
            break;
        case HandleKind::OtherTransport:
            handle = foreign.handles[0];
            break;
        case HandleKind::Shifted:
            // One byte past a good handle, so a check that only asked whether the address lies
            // near a known one would let it through.
            handle = static_cast<char*>(own.handles[0]) + 1;
            break;
    }
    const std::uint32_t goodIndex = refusal.write ? 0x10 : 0x11;
    const sim::State before = sim::Load();

    // As long as the longest length among the cases, 64 in WriteLong. Even a call that was wrongly
    // accepted would stay inside the buffer, and the test would fail by its checks and not by a
    // crash.
    Bytes buffer(64, kUntouched);
    if (refusal.write) {
        std::fill(buffer.begin(), buffer.end(), 0x77);
    }
    const I2CTransferFn transfer = refusal.write ? WriteFn(transport) : ReadFn(transport);
    const int result = transfer(handle, refusal.slave, refusal.third, refusal.index.value_or(goodIndex),
                                refusal.length, refusal.nullBuffer ? nullptr : buffer.data());

    EXPECT_NE(result, 0);
    EXPECT_EQ(buffer, Bytes(64, refusal.write ? 0x77 : kUntouched));
    sim::State after = sim::Load();
    ASSERT_FALSE(after.log.empty());
    EXPECT_EQ(after.log.back().result, result);
    // The refusal's own log entry has just been checked; taking the old log leaves the rest of the
    // state to compare.
    after.log = before.log;
    EXPECT_EQ(after, before);

    // The same call with the one argument put right goes through.
    EXPECT_EQ(transfer(own.handles[0], 0x94, 1, goodIndex, 6, buffer.data()), 0);
}

// Every refusal runs over both transports. The two indexes beyond a byte are chosen to look good
// when cut short: 0x111 and 0x10010 end in the bytes 0x11 and 0x10, which are the good indexes.
// Likewise the slave 0x4A is 0x94 shifted right by one bit.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusalTest,
    ::testing::Combine(
        ::testing::Values(Transport::Scsi, Transport::Uvc),
        ::testing::Values(
            Refusal{"ReadSlave95", {.write = false, .slave = 0x95}},
            Refusal{"WriteSlave95", {.write = true, .slave = 0x95}},
            Refusal{"ReadSevenBitSlave", {.write = false, .slave = 0x4A}},
            Refusal{"WriteSevenBitSlave", {.write = true, .slave = 0x4A}},
            Refusal{"ReadThird0", {.write = false, .third = 0}},
            Refusal{"WriteThird2", {.write = true, .third = 2}},
            Refusal{"ReadAtWriteIndex", {.write = false, .index = 0x10}},
            Refusal{"WriteAtReadIndex", {.write = true, .index = 0x11}},
            Refusal{"WriteFirmware", {.write = true, .index = 0x06, .length = 3}},
            Refusal{"ReadUnknownIndex", {.write = false, .index = 0x07}},
            Refusal{"ReadIndexBeyondAByte", {.write = false, .index = 0x111}},
            Refusal{"WriteIndexBeyondAByte", {.write = true, .index = 0x10010}},
            Refusal{"ReadShort", {.write = false, .length = 5}},
            Refusal{"ReadLong", {.write = false, .length = 7}},
            Refusal{"WriteShort", {.write = true, .length = 1}},
            Refusal{"WriteLong", {.write = true, .length = 64}},
            Refusal{"ReadLengthZero", {.write = false, .length = 0}},
            Refusal{"ReadNullBuffer", {.write = false, .length = 6, .nullBuffer = true}},
            Refusal{"WriteNullBuffer", {.write = true, .length = 6, .nullBuffer = true}},
            Refusal{"ReadNullHandle", {.write = false, .handle = HandleKind::Null}},
            Refusal{"WriteNullHandle", {.write = true, .handle = HandleKind::Null}},
            Refusal{"ReadLocalHandle", {.write = false, .handle = HandleKind::LocalVariable}},
            Refusal{"WriteLocalHandle", {.write = true, .handle = HandleKind::LocalVariable}},
            Refusal{"ReadOtherTransportHandle", {.write = false, .handle = HandleKind::OtherTransport}},
            Refusal{"WriteOtherTransportHandle", {.write = true, .handle = HandleKind::OtherTransport}},
            Refusal{"ReadShiftedHandle", {.write = false, .handle = HandleKind::Shifted}})),
    [](const auto& info) {
        // Joins the two names, for instance "ScsiReadSlave95", so that each pair of transport and
        // refusal has a name of its own.
        return std::string(Name(std::get<0>(info.param))) + std::get<1>(info.param).name;
    });

TEST_F(SimDeviceTest, TransfersAfterUnplugFail) {
    const HandleList list = Enumerate(Transport::Scsi);
    ASSERT_EQ(list.count, 1u);
    // The device goes after the search, so the handle was good when it was found. A transfer must
    // look at the present state and not rely on the earlier search.
    SetState([](sim::State& s) { s.scsi = false; });

    EXPECT_EQ(Read(Transport::Scsi, list.handles[0], 0x06, 3), std::nullopt);
    EXPECT_NE(Write(Transport::Scsi, list.handles[0], 0x12, {1}), 0);
    EXPECT_EQ(sim::Load().devices[0].buttonMode[0], 0);
}

// ---- Faults --------------------------------------------------------------------

TEST_F(SimDeviceTest, TheNextNTransfersFailThenTheDeviceAnswersAgain) {
    // The count goes down by one with each transfer, whether read or write: 2, then 1 after the
    // read, then 0 after the first write. The same write is then repeated and must go through.
    SetState([](sim::State& s) { s.failNext = 2; });
    const HandleList list = Enumerate(Transport::Scsi);
    ASSERT_EQ(list.count, 1u) << "enumeration is not a transfer";

    EXPECT_EQ(Read(Transport::Scsi, list.handles[0], 0x06, 3), std::nullopt);
    EXPECT_NE(Write(Transport::Scsi, list.handles[0], 0x12, {7}), 0);
    EXPECT_EQ(sim::Load().devices[0].buttonMode[0], 0) << "a failed write changes nothing";

    EXPECT_EQ(Write(Transport::Scsi, list.handles[0], 0x12, {7}), 0);
    EXPECT_EQ(Read(Transport::Scsi, list.handles[0], 0x13, 1), Bytes{7});
    EXPECT_EQ(sim::Load().failNext, 0u);
}

struct VanishCase : named_cases::NamedCase {
    bool scsi;
    bool uvc;
    // The transport on which the search order below ends, and so the one whose read function must
    // be used with the handle.
    Transport found;
};

class VanishTest : public SimDeviceTest, public ::testing::WithParamInterface<VanishCase> {};

// With `vanish` set, the search that finds the device also removes it, so the caller holds a
// handle to something no longer there. In the case "Both" the device goes from UVC too, though
// only SCSI was searched.
TEST_P(VanishTest, DeviceIsFoundThenGoneBeforeTheTransfer) {
    const VanishCase c = GetParam();
    SetState([&](sim::State& s) {
        s.scsi = c.scsi;
        s.uvc = c.uvc;
        s.vanish = true;
    });

    // The tool's order: SCSI first, UVC only when SCSI found nothing.
    HandleList list = Enumerate(Transport::Scsi);
    // In "UvcAfterEmptyScsi" the SCSI search comes first and finds nothing. It must not use up the
    // vanishing, or the UVC search after it would have no device to find.
    if (list.count == 0) {
        list = Enumerate(Transport::Uvc);
    }
    ASSERT_EQ(list.count, 1u);

    EXPECT_EQ(Read(c.found, list.handles[0], 0x06, 3), std::nullopt);
    const sim::State state = sim::Load();
    EXPECT_FALSE(state.scsi);
    EXPECT_FALSE(state.uvc);
    // The flag clears itself when it has acted, so a device attached again later would stay.
    EXPECT_FALSE(state.vanish) << "vanishing happens once";
    EXPECT_EQ(Enumerate(Transport::Scsi).count, 0u);
    EXPECT_EQ(Enumerate(Transport::Uvc).count, 0u);
}

INSTANTIATE_TEST_SUITE_P(Transports, VanishTest,
                         ::testing::Values(VanishCase{"Scsi", true, false, Transport::Scsi},
                                           VanishCase{"Both", true, true, Transport::Scsi},
                                           VanishCase{"UvcAfterEmptyScsi", false, true, Transport::Uvc}),
                         named_cases::CaseName());

// ---- UVC handle balance ----------------------------------------------------------

TEST_F(SimDeviceTest, OpenUvcHandlesAreCountedUntilClosed) {
    // With two devices, each search opens two handles. The two searches make 4, and closing one
    // list after the other brings the count to 2 and then 0.
    SetState([](sim::State& s) {
        s.uvc = true;
        s.second = true;
    });
    const ScopedCom com;
    HandleList first{};
    HandleList second{};
    lib_.getUvc(&first, "3E1F", "6c2b");
    lib_.getUvc(&second, "3E1F", "6c2b");
    ASSERT_EQ(first.count, 2u);
    // Kept aside because closing empties the list, and the last check needs a handle that was once
    // good.
    void* const closedHandle = first.handles[0];
    EXPECT_EQ(sim::Load().openUvcHandles, 4u);

    lib_.closeUvc(&first);
    EXPECT_EQ(first.count, 0u);
    EXPECT_EQ(sim::Load().openUvcHandles, 2u);
    lib_.closeUvc(&second);
    EXPECT_EQ(sim::Load().openUvcHandles, 0u);
    lib_.closeUvc(&second);
    EXPECT_EQ(sim::Load().openUvcHandles, 0u) << "closing an emptied list again releases nothing";

    EXPECT_EQ(Read(Transport::Uvc, closedHandle, 0x06, 3), std::nullopt) << "a closed handle is not usable";
}

// ---- Log -------------------------------------------------------------------------

sim::LogEntry Transfer(Transport transport, Operation operation, int device, std::uint32_t index,
                       std::uint16_t length, Bytes bytes, int result) {
    // Fills in the slave and third argument of a good call; a test that logs other values changes
    // them afterwards. `device` is -1 when the handle belonged to no device.
    sim::LogEntry entry;
    entry.transport = transport;
    entry.operation = operation;
    entry.device = device;
    entry.slave = 0x94;
    entry.third = 1;
    entry.index = index;
    entry.length = length;
    entry.bytes = std::move(bytes);
    entry.result = result;
    return entry;
}

// For searches and closings, which have no index or bytes: `result` is the number of handles found
// or closed, and the other fields keep their defaults.
sim::LogEntry Count(Transport transport, Operation operation, int result) {
    sim::LogEntry entry;
    entry.transport = transport;
    entry.operation = operation;
    entry.result = result;
    return entry;
}

// One call of each kind is made, then the whole log is compared with a list written out by hand.
// The injected failure meets the first write, since the search before it is not a transfer.
TEST_F(SimDeviceTest, LogRecordsEveryCallInOrder) {
    SetState([](sim::State& s) {
        s.uvc = true;
        s.failNext = 1;
    });
    ASSERT_TRUE(sim::ClearLog());

    const HandleList scsi = Enumerate(Transport::Scsi);
    ASSERT_EQ(scsi.count, 1u);
    EXPECT_NE(Write(Transport::Scsi, scsi.handles[0], 0x12, {3}), 0);
    EXPECT_EQ(Read(Transport::Scsi, scsi.handles[0], 0x06, 3), (Bytes{0, 0, 0x0a}));
    EXPECT_EQ(Write(Transport::Scsi, scsi.handles[0], 0x14, {1, 2, 3, 4}), 0);
    int local = 0;
    EXPECT_EQ(Read(Transport::Scsi, &local, 0x13, 1), std::nullopt);
    Bytes chroma{1, 2, 3, 4, 5, 6};
    // Called directly because the fixture's Write always passes slave 0x94.
    EXPECT_NE(lib_.scsiWrite(scsi.handles[0], 0x95, 1, 0x10, 6, chroma.data()), 0);
    HandleList uvc = Enumerate(Transport::Uvc);
    ASSERT_EQ(uvc.count, 1u);
    EXPECT_EQ(Read(Transport::Uvc, uvc.handles[0], 0x15, 4), (Bytes{1, 2, 3, 4}));
    lib_.closeUvc(&uvc);

    // The handle was good, so the entry names device 0, but the bytes are left out. The entry of
    // the injected failure does keep its byte: that call was in order and only its transfer
    // failed.
    sim::LogEntry wrongSlave = Transfer(Transport::Scsi, Operation::Write, 0, 0x10, 6, {}, sim::kBadArgument);
    wrongSlave.slave = 0x95;
    const std::vector<sim::LogEntry> expected{
        Count(Transport::Scsi, Operation::Enumerate, 1),
        Transfer(Transport::Scsi, Operation::Write, 0, 0x12, 1, {3}, sim::kInjectedFailure),
        Transfer(Transport::Scsi, Operation::Read, 0, 0x06, 3, {0, 0, 0x0a}, sim::kTransferOk),
        Transfer(Transport::Scsi, Operation::Write, 0, 0x14, 4, {1, 2, 3, 4}, sim::kTransferOk),
        Transfer(Transport::Scsi, Operation::Read, -1, 0x13, 1, {}, sim::kUnknownHandle),
        wrongSlave,
        Count(Transport::Uvc, Operation::Enumerate, 1),
        Transfer(Transport::Uvc, Operation::Read, 0, 0x15, 4, {1, 2, 3, 4}, sim::kTransferOk),
        Count(Transport::Uvc, Operation::Close, 1),
    };
    // Order matters here, and so does the absence of further entries: reading the state with
    // sim::Load does not show up in the log.
    EXPECT_EQ(sim::Load().log, expected);

    ASSERT_TRUE(sim::ClearLog());
    EXPECT_TRUE(sim::Load().log.empty());
}

// The entries are numbered from 0, five more than the log holds. The five oldest, 0 to 4, must go,
// so the first one left is number 5 and the last is the capacity plus 4.
TEST_F(SimDeviceTest, LogKeepsTheNewestEntries) {
    SetState([](sim::State& s) {
        for (std::size_t i = 0; i < sim::kLogCapacity + 5; ++i) {
            sim::AppendLog(s, Count(Transport::Scsi, Operation::Enumerate, static_cast<int>(i)));
        }
    });
    const std::vector<sim::LogEntry> log = sim::Load().log;
    ASSERT_EQ(log.size(), sim::kLogCapacity);
    EXPECT_EQ(log.front().result, 5);
    EXPECT_EQ(log.back().result, static_cast<int>(sim::kLogCapacity + 4));
}

// ---- State file --------------------------------------------------------------------

TEST_F(SimDeviceTest, EveryFieldSurvivesTheStateFile) {
    // The fields are set to values other than their defaults. A field that was not written, or not
    // read back, would return as its default and make the states differ.
    sim::State state;
    state.scsi = false;
    state.uvc = true;
    state.second = true;
    state.devices[0] = {{1, 2, 3}, {4, 5, 6, 7, 8, 9}, {10}, {11, 12, 13, 14}};
    state.devices[1] = {{0xff, 0xfe, 0xfd}, {0x80, 0, 0x7f, 1, 2, 3}, {0xaa}, {0, 0, 0, 0xff}};
    // Too large for a signed 32-bit number, whose limit is 2147483647, but within the unsigned
    // range. The file must keep it as unsigned.
    state.failNext = 4000000000u;
    state.vanish = true;
    state.openUvcHandles = 3;
    state.list = sim::ListFill::DebugVector;
    state.log = {Count(Transport::Uvc, Operation::Enumerate, 2), Count(Transport::Uvc, Operation::Close, 0),
                 Transfer(Transport::Scsi, Operation::Read, 1, 0x11, 6, {1, 2, 3, 4, 5, 6}, 0),
                 Transfer(Transport::Uvc, Operation::Write, -1, 0xfffffff0u, 65535, {}, sim::kUnknownHandle)};
    // Together with the index and the length of 65535 above, these take the log's numbers to the
    // ends of their ranges. Transfer sets both fields itself, so they are changed afterwards.
    state.log.back().slave = 0;
    state.log.back().third = 255;

    ASSERT_TRUE(sim::Save(state));
    EXPECT_EQ(sim::Load(), state);
}

// Four threads add 1 ten times each, so the count must end at 40. A change lost between another
// thread's load and save, or an update that failed, would leave it lower.
TEST_F(SimDeviceTest, ChangesFromSeveralThreadsAreNotLost) {
    constexpr int kThreads = 4;
    constexpr int kChangesEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kChangesEach; ++i) {
                // The pause holds the file between load and save, where an
                // unguarded change from another thread would be lost.
                sim::Update([](sim::State& s) {
                    ++s.failNext;
                    ::Sleep(1);
                });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(sim::Load().failNext, static_cast<std::uint32_t>(kThreads * kChangesEach));
}

struct DamagedFile : named_cases::NamedCase {
    std::string text;
    // What the readable part of the text changes from the defaults; null when nothing in it can be
    // used.
    std::function<void(sim::State&)> expectedChange;
};

class DamagedStateFileTest : public SimDeviceTest, public ::testing::WithParamInterface<DamagedFile> {};

// Reading must never fail: a line that cannot be understood is passed over and the rest still
// counts. The search afterwards makes the library store the state again, and the second load shows
// that the stored file says the same as what was understood from the damaged one.
TEST_P(DamagedStateFileTest, GivesDefaultsForWhatItCannotReadAndTheDeviceStillWorks) {
    {
        // Binary, so that null bytes and line ends reach the file exactly as the case gives them.
        // The block closes the file before it is loaded.
        std::ofstream file(std::filesystem::path(sim::StatePath()), std::ios::binary | std::ios::trunc);
        file << GetParam().text;
    }
    sim::State expected;
    if (GetParam().expectedChange) {
        GetParam().expectedChange(expected);
    }
    EXPECT_EQ(sim::Load(), expected);

    HandleList list{};
    lib_.getScsi(&list);
    EXPECT_EQ(list.count, expected.scsi ? (expected.second ? 2u : 1u) : 0u);
    // The search has added a log entry, so the log is taken from the file and only the rest is
    // compared.
    expected.log = sim::Load().log;
    EXPECT_EQ(sim::Load(), expected) << "the call rewrote a clean file";
}

// A complete file as the program writes it, to be cut short below. It must stand above the cases,
// which take a piece of it.
const std::string kFullFile = sim::FormatState([] {
    sim::State state;
    state.scsi = false;
    state.uvc = true;
    state.devices[0].chromaKey = {1, 2, 3, 4, 5, 6};
    return state;
}());

// "Binary" gives its length because the text starts with a null byte, at which it would otherwise
// end. "TruncatedMidLine" keeps 17 characters from the start of the chroma key's line, so that
// line breaks off within its bytes: the transports before it count, the key stays zero. In
// "BadValues" each line is wrong in a way of its own, and none may leave half a value behind.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStateFileTest,
    ::testing::Values(
        DamagedFile{"Empty", "", nullptr},
        DamagedFile{"Binary", std::string("\0\xff\x01\x80garbage\n::::\n:\n\xfe: \xfe\n", 24), nullptr},
        DamagedFile{"TruncatedMidLine", kFullFile.substr(0, kFullFile.find("device0 0x11") + 17),
                    [](sim::State& s) {
                        s.scsi = false;
                        s.uvc = true;
                    }},
        DamagedFile{
            "BadValues",
            "scsi: maybe\nuvc: yess\nfail_next: -1\nfail_next: 99999999999\nopen_uvc_handles: 0x\n"
            "device0 0x11: 01 02\ndevice0 0x11: 01 02 03 04 05 zz\ndevice0 0x11: 01 02 03 04 05 06 07\n"
            "device0 0x11: 100 02 03 04 05 06\ndevice2 0x11: 01 02 03 04 05 06\ndevice0 0x10: 01 02 03 04 05 "
            "06\n"
            "device0 0x99: 00\nlog: scsi explode result=1\nlog: usb read\nlog: scsi read slave=0x194\n"
            "log: scsi read bytes=zz\nlog: scsi read stray\n",
            nullptr},
        DamagedFile{"UnknownLinesAmongGoodOnes",
                    "[device]\ncolour: blue\n   uvc:   yes   \r\nsecond: 1\n# scsi: no\ndevice1 0x13: 2a\n",
                    [](sim::State& s) {
                        // Spaces around a value and a carriage return at the end of the line do
                        // not matter, and 1 counts as yes like "yes". The line starting with # is
                        // passed over, so SCSI stays attached as by default.
                        s.uvc = true;
                        s.second = true;
                        s.devices[1].buttonMode = {0x2a};
                    }}),
    named_cases::CaseName());

TEST_F(SimDeviceTest, WithoutTheVariableTheStateFileLiesBesideTheCallingModule) {
    // The process number keeps two test runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qrt48_sim_module_" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::filesystem::path copy = folder / "ScsiCopy.dll";
    std::filesystem::copy_file(LibraryFolder() + L"P2pdSCSICommon.dll", copy);
    {
        // A null value removes the variable for this block only. The block also ends the library's
        // use before the folder is removed, since Windows does not delete a DLL that is still
        // loaded.
        const testing_support::ScopedEnvironmentVariable unset(L"QRT48_SIM_STATE", nullptr);
        // Asked from the test program, the path lies in the program's folder. The copied library
        // below runs the same rule from its own module and must come to its own folder, although
        // the same program has loaded it.
        EXPECT_EQ(sim::StatePath(), LibraryFolder() + L"qrt48-sim-state.txt");

        const fw::ModuleHandle library = fw::LoadLibraryAt(copy.wstring());
        const auto getScsi = fw::ProcAddress<ScsiSearchFn>(library.Get(), "GetBridgeCDROMHandle");
        ASSERT_NE(getScsi, nullptr);
        HandleList list{};
        // Any call would do: the search logs itself, and storing the log creates the state file
        // that is looked for afterwards.
        getScsi(&list);
        EXPECT_EQ(list.count, 1u);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "qrt48-sim-state.txt"));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// ---- A state file that cannot be used -----------------------------------------------

struct UnusableFile : named_cases::NamedCase {
    // Makes the state path unusable inside `folder`, a fresh folder; returns it.
    std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
    // The reason as it must appear, word for word, in the library's debug output and in both
    // devsim messages.
    const wchar_t* problem;
};
class UnusableStateFileTest : public SimDeviceTest, public ::testing::WithParamInterface<UnusableFile> {
protected:
    // The base class comes first because its reset still needs the usual, usable state file. The
    // folder is removed and made anew in case an earlier run with the same process number left one
    // behind.
    void SetUp() override {
        SimDeviceTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("qrt48_unusable_state_" + std::to_string(::GetCurrentProcessId()));
        std::filesystem::remove_all(folder_);
        ASSERT_TRUE(std::filesystem::create_directory(folder_));
    }
    void TearDown() override {
        // Closed before the folder is removed: the file was opened without sharing deletion and
        // could not be deleted while held.
        s_held.Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

public:
    // Keeps `handle` open until the test ends.
    static void Hold(HANDLE handle) { s_held = fw::KernelHandle(handle); }

protected:
    // Static because the functions in the case table are made before any test object exists and
    // have none to store the handle in. Without a holder the file would be free again as soon as
    // the case's function returned.
    static inline fw::KernelHandle s_held;
    std::filesystem::path folder_;
};

// A device that cannot keep its state does nothing and says so: no transfer
// passes for done, no search finds it, and devsim status tells why.
TEST_P(UnusableStateFileTest, EveryCallFailsAndSaysWhy) {
    // Found while the state could still be stored, as by a session whose device
    // file then became unusable.
    const HandleList scsi = Enumerate(Transport::Scsi);
    ASSERT_EQ(scsi.count, 1u);
    // Made only now, after the search above, so the handle is known to be good and the calls below
    // can fail for no other reason than the state file.
    const std::wstring path = GetParam().make(folder_).wstring();
    const testing_support::ScopedEnvironmentVariable unusable(L"QRT48_SIM_STATE", path.c_str());
    testing_support::DebugOutputCapture debug;

    Bytes buffer(3, kUntouched);
    // Even a read fails, though it changes no register: each call has to be logged, and the log
    // cannot be stored.
    EXPECT_EQ(lib_.scsiRead(scsi.handles[0], 0x94, 1, 0x06, 3, buffer.data()), sim::kStateNotStored);
    EXPECT_EQ(buffer, Bytes(3, kUntouched));
    Bytes mode{1};
    EXPECT_EQ(lib_.scsiWrite(scsi.handles[0], 0x94, 1, 0x12, 1, mode.data()), sim::kStateNotStored);
    EXPECT_EQ(Enumerate(Transport::Scsi).count, 0u);

    // One message for each of the three library calls, the read, the write and the search. The
    // capture began after the first, good search, and devsim runs only after the count.
    ASSERT_EQ(debug.Texts().size(), 3u);
    for (const std::wstring& text : debug.Texts()) {
        EXPECT_NE(text.find(L"cannot store the state in " + path + L" (" + GetParam().problem + L")"),
                  std::wstring::npos)
            << testing::PrintToString(text);
    }

    std::wostringstream out;
    std::wostringstream err;
    // Even a command that only shows the state must fail here: it would otherwise print defaults
    // as though a device were working.
    EXPECT_EQ(sim::RunDevsim({L"status"}, out, err), sim::kDevsimCannotSave);
    EXPECT_EQ(err.str(), L"devsim: cannot use the state file " + path + L": " + GetParam().problem +
                             L"; the emulated device fails every call until it can\n");
    std::wostringstream changeOut;
    std::wostringstream changeErr;
    EXPECT_EQ(sim::RunDevsim({L"fail", L"1"}, changeOut, changeErr), sim::kDevsimCannotSave);
    // A command that changes something has its own wording, as it reports a write that failed, but
    // the same exit code and the same reason.
    EXPECT_EQ(changeErr.str(), L"devsim: cannot write " + path + L" (" + GetParam().problem + L")\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableStateFileTest,
    ::testing::Values(UnusableFile{"FolderInItsPlace",
                                   [](const std::filesystem::path& folder) {
                                       std::filesystem::create_directory(folder / "state.txt");
                                       return folder / "state.txt";
                                   },
                                   L"a folder is in its place"},
                      UnusableFile{"InAMissingFolder",
                                   [](const std::filesystem::path& folder) {
                                       // The folder in between is never made, so the file cannot
                                       // be created either.
                                       return folder / "missing" / "state.txt";
                                   },
                                   L"its folder does not exist"},
                      UnusableFile{"HeldByAnotherProgram",
                                   [](const std::filesystem::path& folder) {
                                       // Open without sharing its writing, as an editor may hold it.
                                       const std::filesystem::path path = folder / "state.txt";
                                       // Sharing is granted for reading only, so every attempt to
                                       // open the file for writing is turned down while this
                                       // handle is open. The handle goes to the fixture, which
                                       // keeps it past this function and closes it in TearDown.
                                       HANDLE held =
                                           ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
                                       EXPECT_NE(held, INVALID_HANDLE_VALUE);
                                       UnusableStateFileTest::Hold(held);
                                       return path;
                                   },
                                   L"another program holds it"}),
    named_cases::CaseName());

// ---- devsim sees what the tool did ---------------------------------------------------

TEST_F(SimDeviceTest, DevsimShowsWhatTheToolWrote) {
    const HandleList list = Enumerate(Transport::Scsi);
    ASSERT_EQ(list.count, 1u);
    ASSERT_EQ(Write(Transport::Scsi, list.handles[0], 0x10, {0x10, 0x80, 0x80, 0xeb, 0xf0, 0x0f}), 0);

    // One block under three names: its read index, its write index, and the read index in decimal,
    // since 17 is 0x11. All must show the bytes in the order they were written.
    for (const wchar_t* index : {L"0x11", L"0x10", L"17"}) {
        std::wostringstream out;
        std::wostringstream err;
        EXPECT_EQ(sim::RunDevsim({L"get", index}, out, err), 0);
        EXPECT_EQ(out.str(), L"10 80 80 eb f0 0f\n") << index;
    }
}

}  // namespace
