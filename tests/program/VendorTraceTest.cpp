// The device layer's debug trace says why no device was found: where each
// vendor library came from, or why it was not loaded, and what each session
// transferred. Read back from the debug output of this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DebugOutputCapture.h"
#include "TestSupport.h"
#include "device/DeviceSessions.h"
#include "device/ResultMessages.h"
#include "device/VendorLibrary.h"

using namespace testing_support;

namespace {

// Fixture for reading the device layer's trace. SetUp makes the main window against a default
// emulated device, then resets the library folder and clears the capture, so a test starts with no
// library loaded and no lines recorded. A test then typically sets the device state or the library
// folder, runs one session through a tool function such as ReadFirmwareVersion, and looks for the
// line that session left. The library folder is shared beyond the fixture, so TearDown puts it
// back for the next test.
class VendorTrace : public ::testing::Test {
protected:
    void SetUp() override {
        SetDevice();
        window_ = CreateMainWindow();
        // Creating the window already ran a firmware read, which loaded the libraries. Setting the
        // folder again drops them, so the test's first session loads them anew and traces it;
        // without this, ALoadedLibrarySaysWhereItCameFrom would find no "loaded from" line.
        device::SetVendorLibraryFolderForTests(L"");
        // Removes the lines left by the window's own read, since the tests count exact numbers of
        // lines.
        capture_.Clear();
    }
    void TearDown() override {
        // The window goes before the libraries it was created against are reset.
        window_.reset();
        device::SetVendorLibraryFolderForTests(L"");
    }

    // The trace lines that contain `text`.
    std::vector<std::wstring> LinesWith(const std::wstring& text) const { return capture_.TextsWith(text); }
    std::string All() const { return capture_.AllText(); }

    std::unique_ptr<Main_page> window_;
    // Built with the fixture, so it is already recording when SetUp creates the window.
    DebugOutputCapture capture_{DebugOutputCapture::Lines::WithDeviceTrace};
};

TEST_F(VendorTrace, ALoadedLibrarySaysWhereItCameFrom) {
    device::BackgroundSettings settings{};
    ASSERT_EQ(ReadBackgroundSettings(settings), 1);
    EXPECT_EQ(
        LinesWith(L"QRT48: P2pdSCSICommon.dll loaded from " + ExeFolder() + L"\\P2pdSCSICommon.dll\n").size(),
        1u)
        << All();
    // Once per load: the next session uses the loaded library.
    capture_.Clear();
    ASSERT_EQ(ReadBackgroundSettings(settings), 1);
    EXPECT_TRUE(LinesWith(L"loaded from").empty()) << All();
}

TEST_F(VendorTrace, EachSessionSaysTransportRegisterLengthAndReturn) {
    // A success result of 1 instead of the default 0 (seen in
    // ALibraryWithoutOneExportNamesItAndIsNotUsed) shows that the trace prints the library's own
    // number.
    SetDevice([](sim::State& s) {
        s.scsi = false;
        s.uvc = true;
        s.successResult = 1;
    });
    device::BackgroundSettings settings{};
    ASSERT_EQ(ReadBackgroundSettings(settings), 1);
    // The newline directly after the parenthesis matters: it rules out the "; a failure" ending,
    // so 1 counts as success here.
    EXPECT_EQ(LinesWith(L"QRT48: UVC read of register 0x15, 4 bytes: the library returned 1 (read as an int: "
                        L"its name gives no type)\n")
                  .size(),
              1u)
        << All();

    capture_.Clear();
    // Update changes just the named fields, so UVC stays attached too; the line expected below
    // shows that SCSI is the one used when both are there.
    ASSERT_TRUE(sim::Update([](sim::State& s) {
        s.scsi = true;
        s.failNext = 1;
    }));
    // The caller gets the tool's own -1, while the trace keeps the library's -4.
    EXPECT_EQ(WriteButtonMode(1), -1);
    EXPECT_EQ(LinesWith(L"QRT48: SCSI write of register 0x12, 1 bytes: the library returned -4 (read as an "
                        L"int: its name gives no type); "
                        L"a failure\n")
                  .size(),
              1u)
        << All();

    capture_.Clear();
    // SetDevice starts from the default state, so the UVC device attached above does not carry
    // over, and switching SCSI off leaves no device at all.
    SetDevice([](sim::State& s) { s.scsi = false; });
    WriteChromaKey({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(
        LinesWith(L"QRT48: no device over SCSI or UVC: write of register 0x10, 6 bytes not made\n").size(),
        1u)
        << All();
}

TEST_F(VendorTrace, AMissingLibraryIsNamedWithWhereItWasLookedFor) {
    const TempFolder empty(L"qrt48_trace_missing");
    device::SetVendorLibraryFolderForTests(empty.Path());
    EXPECT_EQ(ReadFirmwareVersion(), -1);
    for (const wchar_t* name : {L"P2pdSCSICommon.dll", L"P2pdUVCCommon.dll"}) {
        // The match stops at the opening parenthesis because the System32 path that follows
        // depends on the machine.
        EXPECT_EQ(LinesWith(std::wstring(L"QRT48: ") + name + L" not found in the program's folder (" +
                            empty.Path() + L") or System32 (")
                      .size(),
                  1u)
            << All();
    }
}

TEST_F(VendorTrace, LibrariesOfTheOtherArchitectureAreNamedAsSuch) {
    // The pointer size tells which build this is: 4 bytes means 32-bit.
    if (sizeof(void*) == 4) {
        GTEST_SKIP()
            << "the 32-bit build holds no 64-bit libraries; the 64-bit build's run gives its tool the "
               "32-bit ones";
    }
    const std::wstring x86 = X86BinFolder();
    if (x86.empty()) {
        GTEST_SKIP() << "built without the 32-bit build's folder (QRT48_X86_BIN_DIR)";
    }
    const TempFolder folder(L"qrt48_trace_x86");
    // Both libraries are replaced, so neither transport can find the device and each must explain
    // itself in a line of its own.
    for (const wchar_t* name : {L"P2pdSCSICommon.dll", L"P2pdUVCCommon.dll"}) {
        ASSERT_TRUE(::CopyFileW((x86 + L"\\" + name).c_str(), (folder.Path() + L"\\" + name).c_str(), FALSE))
            << "no 32-bit build of the emulated libraries: build it with scripts/build.sh x86";
    }
    device::SetVendorLibraryFolderForTests(folder.Path());
    EXPECT_EQ(ReadFirmwareVersion(), -1);
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);
    for (const wchar_t* name : {L"P2pdSCSICommon.dll", L"P2pdUVCCommon.dll"}) {
        EXPECT_EQ(LinesWith(std::wstring(L"QRT48: ") + name +
                            L" is a 32-bit library; this is the 64-bit build, which cannot load it")
                      .size(),
                  1u)
            << All();
    }
}

// The bytes of a file, or of its first `limit` bytes, as text.
std::string FileText(const std::wstring& path, std::size_t limit = std::string::npos) {
    // Binary mode keeps the library's bytes exact; text mode on Windows would turn CR LF into LF
    // and stop at a 0x1A byte.
    std::ifstream in(path.c_str(), std::ios::binary);
    // The empty braces are the end-of-stream iterator. A file that cannot be opened gives an empty
    // string, which the callers catch by asserting on the size.
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // A limit beyond the end, npos included, returns the whole text.
    return bytes.substr(0, limit);
}

void PutFile(const std::wstring& path, const std::string& bytes) {
    // Replaces a file already there. The stream closes when the function returns, so the bytes are
    // on disk before the caller starts a session that loads them.
    std::ofstream out(path.c_str(), std::ios::binary);
    out << bytes;
}

TEST_F(VendorTrace, AFileThatIsNoValidLibraryIsNamedAsSuch) {
    const std::string library = FileText(ExeFolder() + L"\\P2pdSCSICommon.dll");
    // With 4096 bytes or fewer, the "cut short" case below would be the complete library and would
    // test nothing.
    ASSERT_GT(library.size(), 4096u);
    // The last case has the MZ signature and, at 202 bytes, a full 64-byte DOS header, but its
    // e_lfanew is 0. The PE signature is thus looked for at offset 0, where "MZ" stands instead.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "This is not a library.\r\n"},
        {"cut short", library.substr(0, 4096)},
        {"headers of another kind", "MZ" + std::string(200, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder(L"qrt48_trace_invalid");
        PutFile(folder.Path() + L"\\P2pdSCSICommon.dll", c.bytes);
        device::SetVendorLibraryFolderForTests(folder.Path());
        // Each round counts its own lines, so those of the round before must go.
        capture_.Clear();
        EXPECT_EQ(ReadFirmwareVersion(), -1);
        const std::vector<std::wstring> lines =
            LinesWith(L"QRT48: P2pdSCSICommon.dll could not be loaded from " + folder.Path() +
                      L"\\P2pdSCSICommon.dll (error ");
        // An assertion that ends the test, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << All();
        EXPECT_NE(lines[0].find(L"): the file itself is not a valid library for this program"),
                  std::wstring::npos)
            << All();
        // A load can also fail because a dependency is missing; the trace must not offer that
        // reason when the file itself is bad.
        EXPECT_TRUE(LinesWith(L"a library it needs").empty()) << All();
        // Done before the end of the round, where `folder` is destroyed, so the setting does not
        // go on naming a removed folder.
        device::SetVendorLibraryFolderForTests(L"");
    }
}

TEST_F(VendorTrace, AFolderNamedLikeTheLibraryIsNamedAsInTheWay) {
    const TempFolder folder(L"qrt48_trace_folder");
    folder.Sub(L"P2pdSCSICommon.dll");
    device::SetVendorLibraryFolderForTests(folder.Path());
    EXPECT_EQ(ReadFirmwareVersion(), -1);
    EXPECT_EQ(LinesWith(L"QRT48: P2pdSCSICommon.dll in " + folder.Path() +
                        L" is a folder, not the library: a folder of that name is in the way.")
                  .size(),
              1u)
        << All();
    // Something of that name does exist, so "not found" would mislead. The UVC library is truly
    // absent and does get that line.
    EXPECT_TRUE(LinesWith(L"P2pdSCSICommon.dll not found").empty()) << All();
    EXPECT_EQ(LinesWith(L"P2pdUVCCommon.dll not found in the program's folder").size(), 1u) << All();
}

TEST_F(VendorTrace, AnArm64LibraryIsNamedWithItsArticle) {
    // The emulated library with its header's machine made ARM64.
    std::string library = FileText(ExeFolder() + L"\\P2pdSCSICommon.dll");
    IMAGE_DOS_HEADER dos{};
    ASSERT_GT(library.size(), sizeof dos);
    // Copied out instead of cast, so the string's bytes need no particular alignment.
    std::memcpy(&dos, library.data(), sizeof dos);
    // The machine field comes first in the file header, right after the 4-byte PE signature: with
    // e_lfanew at 0x80 it would take up bytes 0x84 and 0x85.
    const std::size_t machineAt = static_cast<std::size_t>(dos.e_lfanew) + sizeof(DWORD);
    // Makes sure that the two bytes overwritten below lie inside the string.
    ASSERT_LT(machineAt + sizeof(WORD), library.size());
    const WORD arm64 = IMAGE_FILE_MACHINE_ARM64;
    std::memcpy(library.data() + machineAt, &arm64, sizeof arm64);
    const TempFolder folder(L"qrt48_trace_arm64");
    PutFile(folder.Path() + L"\\P2pdSCSICommon.dll", library);
    device::SetVendorLibraryFolderForTests(folder.Path());
    EXPECT_EQ(ReadFirmwareVersion(), -1);
    EXPECT_EQ(
        LinesWith(ForThisBuild(L"QRT48: P2pdSCSICommon.dll is an ARM64 library; this is the {bits} build"))
            .size(),
        1u)
        << All();
}

TEST_F(VendorTrace, ALibraryWithoutOneExportNamesItAndIsNotUsed) {
    // The incomplete SCSI library beside the complete UVC one.
    const TempFolder folder(L"qrt48_trace_partial");
    ASSERT_TRUE(::CopyFileW((ExeFolder() + L"\\partial\\P2pdSCSICommon.dll").c_str(),
                            (folder.Path() + L"\\P2pdSCSICommon.dll").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW((ExeFolder() + L"\\P2pdUVCCommon.dll").c_str(),
                            (folder.Path() + L"\\P2pdUVCCommon.dll").c_str(), FALSE));
    // The device is attached over SCSI as well, which is on by default, so the firmware read would
    // go over SCSI if that library were still in use.
    SetDevice([](sim::State& s) { s.uvc = true; });
    device::SetVendorLibraryFolderForTests(folder.Path());
    // A version instead of -1: lacking the write alone takes the SCSI library out of use even for
    // reads, and the session goes on over UVC.
    EXPECT_EQ(ReadFirmwareVersion(), 10);
    EXPECT_EQ(LinesWith(L"QRT48: P2pdSCSICommon.dll has no export Scsi_I2CM_Write: ").size(), 1u) << All();
    EXPECT_EQ(LinesWith(L"QRT48: UVC read of register 0x06, 3 bytes: the library returned 0 (read as an int: "
                        L"its name gives no type)\n")
                  .size(),
              1u)
        << All();
}

TEST_F(VendorTrace, ALibraryWithNoneOfTheNamesListsWhatItExports) {
    const TempFolder folder(L"qrt48_trace_foreign");
    ASSERT_TRUE(::CopyFileW((ExeFolder() + L"\\foreign\\P2pdSCSICommon.dll").c_str(),
                            (folder.Path() + L"\\P2pdSCSICommon.dll").c_str(), FALSE));
    device::SetVendorLibraryFolderForTests(folder.Path());
    EXPECT_EQ(ReadFirmwareVersion(), -1);
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);

    // Its exports with the function's name in theirs (for a list function,
    // its tail, whatever the prefix), or else its first twenty.
    EXPECT_EQ(
        LinesWith(ForThisBuild(
                      L"QRT48: P2pdSCSICommon.dll: no export is Get*CDROMHandle, _Get*CDROMHandle@{1 slots} "
                      L"or a C++ function Get*CDROMHandle, for any prefix *; its exports with CDROMHandle in "
                      L"theirs (1 of 24): GetBridgeCDROMHandleEx\n"))
            .size(),
        1u)
        << All();
    // An __stdcall name of the other build's byte count (each build's foreign
    // library carries the other's) is another function for this one; a C++
    // name in a class is none of the names.
    const std::wstring otherBuildsBytes = sizeof(void*) == 8 ? L"24" : L"48";
    // Six arguments take 24 bytes at 4 bytes each in a 32-bit build and 48 at 8 bytes each in a
    // 64-bit one. The export is reported as found but unfit, not as missing.
    EXPECT_EQ(LinesWith(ForThisBuild(
                            L"QRT48: P2pdSCSICommon.dll: Scsi_I2CM_Read is _Scsi_I2CM_Read@" +
                            otherBuildsBytes + L", __stdcall, which does not fit the call: its name counts " +
                            otherBuildsBytes + L" bytes of arguments, where the tool passes {6 slots}\n"))
                  .size(),
              1u)
        << All();
    // Two names here and eighteen from the loop make the twenty. They stand in byte order, '?'
    // before 'G' before 'O', so the _Scsi_I2CM_Read export, whose '_' sorts later still, falls
    // outside the list. The zero in Other01 to Other09 keeps that order the same as the counting
    // order.
    std::wstring firstTwenty = L"?Scsi_I2CM_Read@Bridge@@SAHP{E}AXEEIGP{E}AE@Z, GetBridgeCDROMHandleEx";
    for (int i = 1; i <= 18; ++i) {
        firstTwenty += (i < 10 ? L", Other0" : L", Other") + std::to_wstring(i);
    }
    EXPECT_EQ(LinesWith(ForThisBuild(
                            L"QRT48: P2pdSCSICommon.dll: no export is Scsi_I2CM_Write, "
                            L"_Scsi_I2CM_Write@{6 slots} or a C++ function Scsi_I2CM_Write; none of its 24 "
                            L"exports has that name in its own; the first 20: " +
                            firstTwenty + L"\n"))
                  .size(),
              1u)
        << All();
    // The read is not among the missing names, because an export for it was found; the line
    // checked next deals with it.
    EXPECT_EQ(
        LinesWith(L"QRT48: P2pdSCSICommon.dll has no export Get*CDROMHandle, Scsi_I2CM_Write: it is not "
                  L"the device's library")
            .size(),
        1u)
        << All();
    EXPECT_EQ(
        LinesWith(L"QRT48: P2pdSCSICommon.dll is not used: the tool cannot call its Scsi_I2CM_Read safely")
            .size(),
        1u)
        << All();
}

// Words of the pointer's width as the trace shows a list's bytes: each byte
// in hex, lowest first, separated by spaces.
std::wstring HexWords(std::initializer_list<std::uintptr_t> words) {
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring text;
    for (std::uintptr_t word : words) {
        // Takes the lowest byte first and shifts it out, as the word lies in little-endian memory.
        // In a 64-bit build 0x1000 becomes "00 10 00 00 00 00 00 00". The loop variable is a copy,
        // so the shifting leaves the list alone.
        for (std::size_t i = 0; i < sizeof word; ++i, word >>= 8) {
            text += text.empty() ? L"" : L" ";
            text += kDigits[(word >> 4) & 0xF];
            text += kDigits[word & 0xF];
        }
    }
    return text;
}

TEST_F(VendorTrace, AListOfGarbageIsNoDeviceAndShowsItsBytes) {
    for (const bool uvc : {false, true}) {
        SCOPED_TRACE(uvc ? "UVC" : "SCSI");
        SetDevice([&](sim::State& s) {
            s.scsi = !uvc;
            s.uvc = uvc;
            s.list = sim::ListFill::Garbage;
        });
        capture_.Clear();
        EXPECT_EQ(ReadFirmwareVersion(), -1);
        EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);
        // The emulated library's garbage: a CPtrArray whose data lie in the
        // first, never mapped, 64 KiB: its vtable, data and size, each a word
        // of the pointer's width.
        EXPECT_EQ(
            LinesWith(std::wstring(L"QRT48: ") + (uvc ? L"UVC" : L"SCSI") +
                      L" search: the list fits none of the layouts the tool knows (a plain list, a "
                      L"CPtrArray, a std::vector or a debug-build std::vector), so no device is taken; its "
                      L"first bytes: " +
                      HexWords({0, 0x1000, 1}))
                .size(),
            1u)
            << All();
        // No transfer may be tried with a handle taken from such a list.
        EXPECT_TRUE(Transfers().empty());
    }
}

TEST_F(VendorTrace, AListThatIsNotWhatTheSignatureSaysIsNoDevice) {
    // C++ names that say CPtrArray, a library that fills a vector.
    SetDevice([](sim::State& s) { s.list = sim::ListFill::Vector; });
    // With plain names this same vector is accepted (PlainNamesVector in VendorShapesTest.cpp),
    // since nothing there states a type. Here the decorated name promises a CPtrArray, and a list
    // that fits another layout is refused instead of being read as that one.
    device::SetVendorLibraryFolderForTests(ExeFolder() + L"\\names\\cpp-cptrarray");
    EXPECT_EQ(ReadFirmwareVersion(), -1);
    EXPECT_EQ(
        LinesWith(L"QRT48: SCSI search: the list is not the CPtrArray its signature names, so no device "
                  L"is taken; its first bytes: ")
            .size(),
        1u)
        << All();
    EXPECT_TRUE(Transfers().empty());
}

}  // namespace
