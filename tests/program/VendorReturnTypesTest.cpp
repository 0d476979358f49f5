// A transfer whose C++ name declares its return type is read at that type's
// width and by that type's rule: an __int64 whole (all of RAX on x64,
// EDX:EAX on x86), negative failing; an unsigned __int64 failing with its
// top bit set; a bool failing when false. The emulated libraries of
// bin/shapes/returns-* return the state's success result at 64 bits, or
// whether the device took the transfer, under those names.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TestSupport.h"
#include "VendorShapeSupport.h"
#include "device/DeviceSessions.h"
#include "device/ResultMessages.h"
#include "harness/ChildProcess.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

struct ReturnCase : named_cases::NamedCase {
    const wchar_t* scsiFolder;  // under bin/; empty: none
    const wchar_t* uvcFolder;
    bool uvc;  // the transport the device is attached over
    std::int64_t successResult;
    bool injectFailure;       // the device refuses the transfers
    bool failure;             // what the tool must take them for
    const wchar_t* returned;  // as the trace gives it, after "the library returned "
};

constexpr std::int64_t kAboveInt32 = 0x80000000;
// Negative at 64 bits, 0 in its low half.
constexpr auto kNegativeWithZeroLowHalf = static_cast<std::int64_t>(0xFFFFFFFF00000000u);

const ReturnCase kReturns[] = {
    // A success whose low half alone reads as negative ...
    {"Int64AboveInt32", L"shapes\\returns-int64", L"", false, kAboveInt32, false, false,
     L"2147483648 (__int64)"},
    // ... and a failure whose low half alone reads as 0.
    {"Int64NegativeWithZeroLowHalf", L"shapes\\returns-int64", L"", false, kNegativeWithZeroLowHalf, false,
     true, L"-4294967296 (__int64)"},
    {"Int64RefusedByTheDevice", L"shapes\\returns-int64", L"", false, 0, true, true, L"-4 (__int64)"},
    {"Int64OverUvc", L"", L"shapes\\uvc-returns-int64", true, kAboveInt32, false, false,
     L"2147483648 (__int64)"},
    {"Uint64AllLowBits", L"shapes\\returns-uint64", L"", false, 0xFFFFFFFF, false, false,
     L"4294967295 (unsigned __int64)"},
    {"Uint64TopBitSet", L"shapes\\returns-uint64", L"", false, kNegativeWithZeroLowHalf, false, true,
     L"18446744069414584320 (unsigned __int64)"},
    // A bool is false, having filled nothing, when the device refused.
    {"BoolFalse", L"shapes\\returns-bool", L"", false, 0, true, true, L"false (bool)"},
    {"BoolTrue", L"shapes\\returns-bool", L"", false, 0, false, false, L"true (bool)"},
};

class VendorReturnType : public VendorShapeTestBase, public ::testing::TestWithParam<ReturnCase> {
protected:
    void SetDeviceFor(const ReturnCase& c) {
        SetDevice([&](sim::State& s) {
            s.scsi = !c.uvc;
            s.uvc = c.uvc;
            s.successResult = c.successResult;
            s.failNext = c.injectFailure ? 1 : 0;
            s.devices[0].background = {9, 9, 9, 9};
        });
        capture_.Clear();
    }
    std::wstring TraceLine(const ReturnCase& c, const wchar_t* transfer) const {
        return std::wstring(L"QRT48: ") + (c.uvc ? L"UVC " : L"SCSI ") + transfer +
               L": the library returned " + c.returned + (c.failure ? L"; a failure" : L"") + L"\n";
    }
};

TEST_P(VendorReturnType, IsReadAtItsWidthAndByItsRule) {
    const ReturnCase& c = GetParam();
    UseLibraries(c.scsiFolder, c.uvcFolder);
    window_ = CreateMainWindow();

    SetDeviceFor(c);
    EXPECT_EQ(ReadFirmwareVersion(), c.failure ? kReadFailed : 10) << All();
    EXPECT_EQ(ResultText(), c.failure ? device::kReadFailedText : device::kConnectedText);
    EXPECT_EQ(LinesWith(TraceLine(c, L"read of register 0x06, 3 bytes")), 1u) << All();

    SetDeviceFor(c);
    device::BackgroundSettings read{};
    EXPECT_EQ(ReadBackgroundSettings(read), c.failure ? kReadFailed : kSessionDone) << All();
    if (!c.failure) {
        EXPECT_EQ(read, (device::BackgroundSettings{9, 9, 9, 9}));
    }

    SetDeviceFor(c);
    EXPECT_EQ(WriteBackgroundSettings({device::BackgroundMode::AlwaysOn, 0x10, 0x80, 0x80}),
              c.failure ? kDeviceNotFound : kSessionDone);
    EXPECT_EQ(ResultText(), c.failure ? device::kWriteFailedText : device::kWriteOkText);
    EXPECT_EQ(LinesWith(TraceLine(c, L"write of register 0x14, 4 bytes")), 1u) << All();
}

INSTANTIATE_TEST_SUITE_P(Shapes, VendorReturnType, ::testing::ValuesIn(kReturns), named_cases::CaseName());

// qrt48ctl status beside such libraries: the firmware when the transfer
// worked, exit code 3 when it did not.
TEST(VendorReturnTypeCtl, StatusTellsSuccessFromFailure) {
    struct Run {
        const char* name;
        const wchar_t* folder;
        std::int64_t successResult;
        bool injectFailure;
        unsigned exitCode;
        const char* out;
    };
    const Run runs[] = {
        {"int64 above int32", L"shapes\\returns-int64", kAboveInt32, false, 0,
         "device: found\ntransport: SCSI\nfirmware: 0x0a\ndevices: 1\n"},
        {"int64 negative", L"shapes\\returns-int64", kNegativeWithZeroLowHalf, false, 3, ""},
        {"bool false", L"shapes\\returns-bool", 0, true, 3, ""},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        SetDevice([&](sim::State& s) {
            s.successResult = run.successResult;
            s.failNext = run.injectFailure ? 1 : 0;
        });
        const ComposedLibraries libraries(run.folder, L"");
        ASSERT_TRUE(::CopyFileW((ExeFolder() + L"\\qrt48ctl.exe").c_str(),
                                (libraries.Path() + L"\\qrt48ctl.exe").c_str(), FALSE));
        const ProcessRun status = RunProcess({.exe = libraries.Path() + L"\\qrt48ctl.exe",
                                              .arguments = L"status",
                                              .out = Output::Captured,
                                              .err = Output::Captured},
                                             60000);
        EXPECT_TRUE(ExitedWith(status, run.exitCode));
        EXPECT_EQ(status.out, run.out) << status.err;
        EXPECT_EQ(status.err.find("the device did not take the firmware read transfer") != std::string::npos,
                  run.exitCode == 3)
            << status.err;
    }
}

}  // namespace
