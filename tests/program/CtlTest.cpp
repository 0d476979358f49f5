// qrt48ctl run as a process of its own against the emulated device, as a
// script would run it: its exit code, what it prints, and what reaches the
// device. Each run makes the real session waits, so the cases are few.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "ChromaPageTestSupport.h"
#include "PictureFiles.h"
#include "TestSupport.h"
#include "device/ResultMessages.h"
#include "framework/Picture.h"
#include "res/ProductVersion.h"
#include "harness/ChildProcess.h"
#include "harness/HostilePictures.h"
#include "sim/CameraIdentity.h"
#include "settings/WideToUtf8.h"
#include "sim/CameraRegistration.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

// Runs qrt48ctl with `arguments`, its output going to files (or where
// `out` and `err` say).
ProcessRun RunCtl(const std::wstring& arguments, Output out = Output::Captured,
                  Output err = Output::Captured) {
    // The arguments travel as one string, so callers put their own quotes around a path that holds
    // spaces.
    return RunProcess(
        {.exe = ExeFolder() + L"\\qrt48ctl.exe", .arguments = arguments, .out = out, .err = err}, 60000);
}

// The exit code, a part of standard output ("" when nothing is expected
// there) and a part of standard error ("": it stays empty).
void ExpectRun(const ProcessRun& run, DWORD exitCode, const char* printed, const char* error) {
    // Expectations, not assertions, so that a wrong exit code is reported together with the texts
    // that explain it.
    EXPECT_TRUE(ExitedWith(run, exitCode));
    // An empty `printed` is found at position 0 and so demands nothing of standard output. An
    // empty `error` is stricter: it demands silence.
    EXPECT_NE(run.out.find(printed), std::string::npos) << run.out;
    if (*error == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
    }
}

// The rows fill this by position, the name of the base first, so a field added anywhere but at the
// end shifts the values of each row.
struct CommandCase : named_cases::NamedCase {
    // Applied to the emulated device's state before the process starts.
    std::function<void(sim::State&)> device;
    const wchar_t* arguments;
    DWORD exitCode;
    const char* printed;  // a part of standard output ("" when nothing is expected there)
    const char* error;    // a part of standard error ("" when it stays empty)
    // False forbids writes in the log. True lifts the ban without demanding a write, so a row that
    // sets it relies on its exit code and texts.
    bool writes;          // whether anything may be written to the device
};

// Changes nothing: the emulated device starts out attached over SCSI with firmware 0x0a, as the
// plain status row expects.
const auto kAttached = [](sim::State&) {};
// Takes away the SCSI path and leaves UVC as it is, off by default, so that no device is found.
// The rows that want UVC switch it on themselves.
const auto kDetached = [](sim::State& s) { s.scsi = false; };

class CtlCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CtlCommand, ExitCodeOutputAndWhatReachesTheDevice) {
    const CommandCase& c = GetParam();
    // Must come before the run, since the child process picks up the emulated state on its own.
    // The log is read back after the process has ended.
    SetDevice(c.device);
    const ProcessRun run = RunCtl(c.arguments);
    ExpectRun(run, c.exitCode, c.printed, c.error);
    if (!c.writes) {
        // Reads are left out of this check: status and get have to read the device to answer.
        EXPECT_TRUE(TransfersOf(sim::Operation::Write).empty());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, CtlCommand, ::testing::Values(
    CommandCase{"status", kAttached, L"status", 0, "device: found\ntransport: SCSI\nfirmware: 0x0a\ndevices: 1\n", "", false},
    CommandCase{"status_over_uvc", [](sim::State& s) { s.scsi = false; s.uvc = true; s.devices[0].firmware[2] = 0x0b; },
                L"status", 0, "transport: UVC\nfirmware: 0x0b\n", "", false},
    // A script that reads the output is told too, not only by the exit code.
    CommandCase{"status_no_device", kDetached, L"status", 1, "device: not found\ndevices: 0\n", "no QRT48-LMX7 found", false},
    CommandCase{"detect_no_device", kDetached, L"detect", 1, "devices: 0\n", "no QRT48-LMX7 found", false},
    CommandCase{"detect_over_uvc", [](sim::State& s) { s.scsi = false; s.uvc = true; },
                L"detect", 0, "devices: 1\ndevice 1: UVC, firmware 0x0a\n", "", false},
    CommandCase{"get_all", [](sim::State& s) { s.devices[0].buttonMode = {1}; s.devices[0].chromaKey = {1, 2, 3, 4, 5, 6}; },
                L"get all", 0, "chroma.bottom.y: 1\n", "", false},
    CommandCase{"get_json", [](sim::State& s) { s.devices[0].buttonMode = {1}; },
                L"get button --json", 0, "{\n  \"output_version\": 1,\n  \"button\": {\n    \"mode\": \"loopback\"\n  }\n}\n", "", false},
    CommandCase{"keywords_in_any_case", [](sim::State& s) { s.devices[0].buttonMode = {1}; },
                L"GET Button --JSON", 0, "\"mode\": \"loopback\"", "", false},
    CommandCase{"json_before_the_command", [](sim::State& s) { s.devices[0].buttonMode = {1}; },
                L"--json get button", 0, "\"mode\": \"loopback\"", "", false},
    CommandCase{"set_button_in_capitals", kAttached, L"SET BUTTON Loopback", 0, "button.mode: loopback\n", "", true},
    CommandCase{"get_no_device", kDetached, L"get background", 1, "", "no QRT48-LMX7 found", false},
    CommandCase{"get_read_fails", [](sim::State& s) { s.failNext = 1; }, L"get button", 3, "", "did not take", false},
    CommandCase{"set_button", kAttached, L"set button loopback", 0, "button.mode: loopback\n", "", true},
    CommandCase{"set_no_device", kDetached, L"set button loopback", 1, "", "no QRT48-LMX7 found", false},
    CommandCase{"set_old_firmware", [](sim::State& s) { s.devices[0].firmware[2] = 9; },
                L"set button loopback", 1, "", "FW version is wrong", false},
    CommandCase{"set_write_fails", [](sim::State& s) { s.failNext = 0; s.successResult = -5; },
                L"set button normal", 3, "", "did not take", true},
    CommandCase{"set_background_shows_what_is_held", kAttached, L"set background always 0 255 0", 0,
                "note: 0 255 0 is held by the device as 0 255 1\n", "", true},
    CommandCase{"value_out_of_range", kAttached, L"set chroma 16 128 128 235 240 256", 2, "", "usage: qrt48ctl set chroma", false},
    CommandCase{"negative_value", kAttached, L"set background follow -1 0 0", 2, "", "usage: ", false},
    CommandCase{"unknown_mode", kAttached, L"set button twice", 2, "", "normal or loopback", false},
    CommandCase{"unknown_command", kAttached, L"reset", 2, "", "qrt48ctl --help", false},
    CommandCase{"hex_value", kAttached, L"set background follow 0xff 0 0", 0,
                "background.r: 255\nbackground.g: 0\nbackground.b: 0\n", "", true},
    CommandCase{"empty_values", kAttached, L"set chroma \"\" \"\" \"\" \"\" \"\" \"\"", 2, "",
                "BY is \"\"; give each value as a whole number from 0 to 255", false},
    CommandCase{"letters_after_digits", kAttached, L"set background always 0 12ab 0", 2, "", "G is \"12ab\"", false},
    CommandCase{"full_width_digits", kAttached, L"set background always 0 \uff11 0", 2, "", "G is \"\xEF\xBC\x91\"", false},
    CommandCase{"help", kDetached, L"--help", 0, "qrt48ctl status", "", false},
    CommandCase{"help_as_a_word", kDetached, L"help", 0, "  qrt48ctl detect ", "", false},
    CommandCase{"help_as_h", kDetached, L"-h", 0, "Exit codes: 0 done", "", false},
    CommandCase{"help_as_windows_asks", kDetached, L"/?", 0, "Exit codes: 0 done", "", false},
    CommandCase{"help_of_a_command", kDetached, L"help get", 0, "  qrt48ctl get chroma|button|background|all [--json]\n", "", false},
    CommandCase{"a_commands_own_help", kAttached, L"set button --help", 0, "  qrt48ctl set button normal|loopback ", "", false},
    CommandCase{"device_out_of_range", kAttached, L"--device 0 status", 2, "", "--device: N is \"0\"; give the device's number", false},
    CommandCase{"version", kDetached, L"--version", 0, "qrt48ctl " QRT48_VERSION_TEXT, "", false}
), named_cases::CaseName());
// clang-format on

// Output that cannot be written: a script must be able to trust exit 0.
struct OutputCase : named_cases::NamedCase {
    // The device matters here too, because a failure of the command itself outranks one of its
    // output.
    std::function<void(sim::State&)> device;
    const wchar_t* arguments;
    Output out;
    Output err;
    // 4 is for a command that did its work but could not print it. A usage error keeps 2, a
    // missing device 1 and a failed transfer 3, even when a stream fails as well.
    DWORD exitCode;
    const char* error;  // a part of standard error, when it is a file ("" when it stays empty)
};

class CtlOutputFailure : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CtlOutputFailure, EndsWithItsOwnExitCode) {
    const OutputCase& c = GetParam();
    SetDevice(c.device);
    const ProcessRun run = RunCtl(c.arguments, c.out, c.err);
    EXPECT_TRUE(ExitedWith(run, c.exitCode));
    // With the error stream refusing or closed there is no text to compare, and the exit code is
    // the one thing a script gets.
    if (c.err == Output::Captured) {
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Streams, CtlOutputFailure, ::testing::Values(
    OutputCase{"get_json_to_a_full_disk", kAttached, L"get all --json", Output::Refusing, Output::Captured, 4,
               "qrt48ctl: standard output could not be written ("},
    OutputCase{"help_to_a_closed_pipe", kDetached, L"--help", Output::ClosedPipe, Output::Captured, 4,
               "standard output could not be written"},
    OutputCase{"set_with_both_streams_failing", kAttached, L"set button loopback", Output::Refusing,
               Output::ClosedPipe, 4, ""},
    OutputCase{"version_with_stderr_failing_too", kDetached, L"--version", Output::ClosedPipe, Output::Refusing, 4, ""},
    OutputCase{"a_usage_error_keeps_its_code", kDetached, L"frob", Output::Captured, Output::Refusing, 2, ""},
    OutputCase{"no_device_keeps_its_code", kDetached, L"get button", Output::Refusing, Output::Refusing, 1, ""},
    OutputCase{"a_failed_transfer_keeps_its_code", [](sim::State& s) { s.failNext = 1; }, L"get button",
               Output::Refusing, Output::Captured, 3, "did not take"}
), named_cases::CaseName());
// clang-format on

TEST(Ctl, ArgumentsAndPathsReachTheTerminalWithTheirControlCharactersEscaped) {
    SetDevice();
    // ESC [2J clears a terminal's screen, and ESC ]0; up to BEL sets its title. A path echoed as
    // it came would carry both out, so they must arrive as visible text.
    const ProcessRun load = RunCtl(L"load \"no such \x1b[2J\x1b]0;title\x07 file.json\"");
    EXPECT_TRUE(ExitedWith(load, 2));
    EXPECT_NE(load.err.find("no such \\u001b[2J\\u001b]0;title\\u0007 file.json: cannot be opened: "),
              std::string::npos)
        << load.err;
    // The same for a word that is no path: ESC [31m would turn the text after it red.
    const ProcessRun get = RunCtl(L"get \"\x1b[31mall\"");
    EXPECT_TRUE(ExitedWith(get, 2));
    EXPECT_NE(get.err.find("\"\\u001b[31mall\" is not a block"), std::string::npos) << get.err;
    // Finding the escaped form does not rule out a raw copy elsewhere in the message, so the bytes
    // themselves are searched for as well.
    for (const std::string& err : {load.err, get.err}) {
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
        EXPECT_EQ(err.find('\x07'), std::string::npos) << err;
    }
}

TEST(Ctl, AFileThatCannotBeOpenedIsNamedInOneSentence) {
    const TempFolder folder(L"qrt48_ctl_unopenable");
    SetDevice();
    const ProcessRun run = RunCtl(L"load \"" + folder.Sub(L"a folder.json") + L"\"");
    EXPECT_TRUE(ExitedWith(run, 2));
    EXPECT_NE(run.err.find("a folder.json: cannot be opened: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; nothing was sent\n"), std::string::npos) << run.err;
    // System error texts usually end in a full stop. It has to go before the semicolon is joined
    // on, or the sentence would hold ".;" in its middle.
    EXPECT_EQ(run.err.find(".;"), std::string::npos) << run.err;
    // The whole log is checked, not just its reads and writes: the file is judged before the
    // device is turned to at all.
    EXPECT_TRUE(sim::Load().log.empty());
}

TEST(Ctl, SaveBelowFirmware0x0aWritesNoFileAsTheToolsGreyedSaveDoes) {
    const TempFolder folder(L"qrt48_ctl_save_gate");
    const std::wstring file = folder.Path() + L"\\setup.json";
    // Nine is the highest value below the limit of 0x0a, so a check that is off by one shows here.
    SetDevice([](sim::State& s) { s.devices[0].firmware[2] = 9; });
    const ProcessRun run = RunCtl(L"save \"" + file + L"\"");
    EXPECT_TRUE(ExitedWith(run, 1));
    EXPECT_NE(
        run.err.find(
            "FW version is wrong (the device has 0x09, settings need 0x0a or later): no file was written"),
        std::string::npos)
        << run.err;
    // The path must not exist at all. An empty or half-written file would look like a backup to
    // its owner.
    EXPECT_EQ(::GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    // A single transfer means that the gate came before the settings were read, not after.
    EXPECT_EQ(Transfers().size(), 1u) << "only the firmware read";
}

TEST(Ctl, SetBackgroundSendsTheConvertedColourAndNothingBeforeTheGate) {
    SetDevice();
    ASSERT_TRUE(ExitedWith(RunCtl(L"set background always 0 255 0"), 0));
    // The mode byte, 1 for always, then Y, Cb and Cr. Pure green by BT.709 in video range has Y =
    // 16 + 219 x 0.7152 = 172.6, held as 173; Cb and Cr come to 42 and 26 in the same way.
    EXPECT_EQ(sim::Load().devices[0].background, (std::array<std::uint8_t, 4>{1, 173, 42, 26}));
    const std::vector<sim::LogEntry> log = sim::Load().log;
    std::vector<std::uint32_t> indices;
    for (const sim::LogEntry& entry : log) {
        // The log holds entries other than transfers too, and those are left out so that the order
        // of the registers can be compared exactly.
        if (entry.operation == sim::Operation::Read || entry.operation == sim::Operation::Write) {
            indices.push_back(entry.index);
        }
    }
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0x06, 0x14}));  // the firmware gate, then the write
}

// The tool and the command line see one device.
class CtlWithTheTool : public chroma_testing::ChromaPageTest {};

TEST_F(CtlWithTheTool, EachSeesWhatTheOtherSet) {
    // The fixture's window stays open throughout, so the page and the child processes work on the
    // same emulated device at once.
    TypeGroup(chroma_testing::kBottom, 16, 128, 128);
    TypeGroup(chroma_testing::kTop, 235, 240, 240);
    Click(IDC_BUTTON_SET);
    // Stops here if the page's own write failed; otherwise the mismatch below would seem to be the
    // command line's doing.
    ASSERT_EQ(ResultText(), device::kWriteOkText);
    const ProcessRun get = RunCtl(L"get chroma");
    EXPECT_TRUE(ExitedWith(get, 0));
    // Compared whole, so that an extra line or another order shows as well as a wrong value.
    EXPECT_EQ(get.out,
              "chroma.bottom.y: 16\nchroma.bottom.cb: 128\nchroma.bottom.cr: 128\n"
              "chroma.top.y: 235\nchroma.top.cb: 240\nchroma.top.cr: 240\n");

    ASSERT_TRUE(ExitedWith(RunCtl(L"set chroma 20 100 110 200 210 220"), 0));
    // The page learns of a change made by another process when it reads the device, hence the
    // click before its boxes are looked at.
    Click(IDC_BUTTON_READ);
    EXPECT_EQ(YCbCrOf(chroma_testing::kBottom), L"20,100,110");
    EXPECT_EQ(YCbCrOf(chroma_testing::kTop), L"200,210,220");
}

TEST(Ctl, SaveThenLoadPutsTheSettingsBack) {
    const TempFolder folder(L"qrt48_ctl_profiles");
    const std::wstring file = folder.Path() + L"\\stream setup.json";
    // Both cases save to the same path, so the second save also has to replace an existing file.
    const struct {
        const char* why;
        std::function<void(sim::State&)> device;
    } cases[] = {
        {"named modes",
         [](sim::State& s) {
             s.devices[0].chromaKey = {16, 128, 128, 235, 240, 240};
             s.devices[0].buttonMode = {1};
             s.devices[0].background = {1, 173, 42, 26};
         }},
        // A backup gives back what the device held, also where the pages
        // would show another mode for it.
        {"mode bytes without a name",
         [](sim::State& s) {
             // The bytes 7 and 5 have no mode name. A backup that stored the nearest name would
             // bring back another byte, and the comparison of registers at the end would fail.
             s.devices[0].buttonMode = {7};
             s.devices[0].background = {5, 16, 128, 128};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SetDevice(c.device);
        // Taken before the save, so that it is the state the backup has to reproduce and not one
        // the save has touched.
        const sim::DeviceRegisters saved = sim::Load().devices[0];
        const ProcessRun save = RunCtl(L"save \"" + file + L"\"");
        // An assertion, because a load without this file, or with the earlier case's, would test
        // nothing.
        ASSERT_TRUE(ExitedWith(save, 0));

        // Back to the default registers. Without this the load could write nothing and the
        // comparison would still hold.
        SetDevice();  // someone moved everything
        const ProcessRun load = RunCtl(L"load \"" + file + L"\"");
        EXPECT_TRUE(ExitedWith(load, 0));
        // One line for each block, in the order in which the blocks are written; the test of a
        // load that fails part way relies on the same order.
        EXPECT_EQ(load.out, "chroma: written\nbutton: written\nbackground: written\n");
        // Compares the device's registers whole, so a register that a load disturbs by accident
        // shows too.
        EXPECT_EQ(sim::Load().devices[0], saved);
    }
}

TEST(Ctl, ATransferFailingPartWayThroughALoadSaysWhatWasWritten) {
    const TempFolder folder(L"qrt48_ctl_partial_load");
    const std::wstring file = folder.Path() + L"\\setup.json";
    // The saved file holds loopback, 1, while a fresh device holds 0. That difference is what lets
    // the end of the test tell whether the button write took hold.
    SetDevice([](sim::State& s) { s.devices[0].buttonMode = {1}; });
    ASSERT_TRUE(ExitedWith(RunCtl(L"save \"" + file + L"\""), 0));

    // The firmware read and the chroma key write work, the button write fails.
    SetDevice([](sim::State& s) {
        // failAfter lets two transfers through and failNext makes the next one fail, which is the
        // third: the button write.
        s.failNext = 1;
        s.failAfter = 2;
    });
    const ProcessRun load = RunCtl(L"load \"" + file + L"\"");
    EXPECT_TRUE(ExitedWith(load, 3));
    // Compared whole: no line may claim the button or the background block.
    EXPECT_EQ(load.out, "chroma: written\n");
    EXPECT_NE(load.err.find("the button block was not written; written before it: chroma"), std::string::npos)
        << load.err;
    // Still the fresh device's 0, not the file's 1, so the failed write left nothing behind.
    EXPECT_EQ(sim::Load().devices[0].buttonMode, (std::array<std::uint8_t, 1>{0}));
    // The failed write is logged as well: chroma key and button make two, and a third would be the
    // background.
    EXPECT_EQ(TransfersOf(sim::Operation::Write).size(), 2u) << "the load went on after the failure";
}

// Several devices at once: each listed, and each chosen by its number; the
// first without --device, as the tool takes.
TEST(Ctl, SeveralDevicesAreListedAndEachCanBeChosenByItsNumber) {
    // The second device differs from the first in firmware and button mode, so each answer shows
    // which of the two gave it. The command line counts from 1 and the state from 0: --device 2 is
    // devices[1].
    const auto twoDevices = [](sim::State& s) {
        s.second = true;
        s.devices[1].firmware[2] = 0x0b;
        s.devices[1].buttonMode = {1};
    };
    SetDevice(twoDevices);
    ExpectRun(RunCtl(L"detect"), 0,
              "devices: 2\ndevice 1: SCSI, firmware 0x0a\ndevice 2: SCSI, firmware 0x0b\n", "");
    ExpectRun(RunCtl(L"status"), 0, "firmware: 0x0a\ndevices: 2\n", "");
    ExpectRun(RunCtl(L"status --device 2"), 0, "firmware: 0x0b\ndevices: 2\n", "");

    // Gives the device index of each transfer in order, repeats included, so that the number of
    // transfers is checked along with their target.
    const auto devicesTransferredWith = [] {
        std::vector<int> devices;
        for (const sim::LogEntry& entry : Transfers()) {
            devices.push_back(entry.device);
        }
        return devices;
    };
    // Set again before each group of checks, so that the log holds the transfers of the next run
    // and not those of earlier ones.
    SetDevice(twoDevices);
    ExpectRun(RunCtl(L"get button"), 0, "button.mode: normal\n", "");
    // One entry: a get reads its block without asking for the firmware first, unlike a set.
    EXPECT_EQ(devicesTransferredWith(), std::vector<int>{0});

    SetDevice(twoDevices);
    ExpectRun(RunCtl(L"--device 2 get button"), 0, "button.mode: loopback\n", "");
    EXPECT_EQ(devicesTransferredWith(), std::vector<int>{1});

    SetDevice(twoDevices);
    // The option is accepted behind the command as well as before it.
    ExpectRun(RunCtl(L"set button loopback --device 2"), 0, "button.mode: loopback\n", "");
    EXPECT_EQ(devicesTransferredWith(), (std::vector<int>{1, 1}));  // the firmware gate, then the write
    // The other device keeps normal mode. A write sent to both, or to the first by default, would
    // show here.
    EXPECT_EQ(sim::Load().devices[0].buttonMode, (std::array<std::uint8_t, 1>{0}));

    SetDevice(twoDevices);
    // A number that is well formed but matches no device ends with 1, like a missing device. A
    // number that can never be one, such as 0, is a usage error and ends with 2.
    ExpectRun(RunCtl(L"--device 3 status"), 1, "device: not found\ndevices: 2\n",
              "qrt48ctl: no device 3 found; qrt48ctl detect lists the QRT48-LMX7s found");
    ExpectRun(RunCtl(L"--device 3 set button normal"), 1, "", "no device 3 found");
    EXPECT_TRUE(Transfers().empty());
}

// The backup a user is told to make loads; what get --json prints is named
// for what it is.
TEST(Ctl, ABackupIsWhatSaveWritesAndGetsJsonIsToldApartFromIt) {
    const TempFolder folder(L"qrt48_ctl_backup");
    const std::wstring printed = folder.Path() + L"\\printed.json";
    const std::wstring backup = folder.Path() + L"\\backup.json";
    SetDevice([](sim::State& s) { s.devices[0].buttonMode = {1}; });
    const ProcessRun get = RunCtl(L"get all --json");
    ASSERT_TRUE(ExitedWith(get, 0));
    // The captured output is written byte for byte, as a redirection to a file would leave it.
    WriteBytes(printed, std::vector<std::uint8_t>(get.out.begin(), get.out.end()));
    // The complaint has to name the likely mix-up and the way out of it, not just the missing
    // field: the user took printed output for a backup.
    ExpectRun(
        RunCtl(L"load \"" + printed + L"\" --dry-run"), 2, "",
        "printed.json: line 1: format_version is missing: this is qrt48ctl's JSON output, not a settings "
        "file; qrt48ctl save FILE or the tool's \"Save settings...\" writes one; nothing was sent");

    // The file from save passes the same dry run, and its content is printed back: loopback is
    // what the device held when it was saved.
    ASSERT_TRUE(ExitedWith(RunCtl(L"save \"" + backup + L"\""), 0));
    ExpectRun(RunCtl(L"load \"" + backup + L"\" --dry-run"), 0, "button.mode: loopback\n", "");
}

// The name, the file's full content and a part of the complaint. The text is a std::string because
// two of the rows hold zero bytes, which a pointer to characters would end at.
struct BadFileCase : named_cases::NamedCase {
    std::string text;
    const char* error;  // a part of the complaint: the field and its line
};

std::string GoodProfile() {
    return "{\n"
           "  \"format_version\": 1,\n"
           "  \"firmware\": 10,\n"
           "  \"chroma\": {\n"
           "    \"bottom\": {\"y\": 16, \"cb\": 128, \"cr\": 128},\n"
           "    \"top\": {\"y\": 235, \"cb\": 240, \"cr\": 240}\n"
           "  },\n"
           "  \"button\": {\"mode\": \"normal\"},\n"
           "  \"background\": {\"mode\": \"follow\", \"r\": 0, \"g\": 0, \"b\": 0, \"y\": 16, \"cb\": 128, "
           "\"cr\": 128}\n"
           "}\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Replaces the first match alone: the text for missing_field also stands in the background
    // block, but the bottom colour comes earlier. If `from` is not found, replace throws
    // std::out_of_range, so a row that no longer fits the profile cannot pass unnoticed.
    text.replace(text.find(from), from.size(), to);
    return text;
}

class CtlBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(CtlBadFile, IsRefusedWithNothingSent) {
    const BadFileCase& c = GetParam();
    const TempFolder folder(L"qrt48_ctl_bad");
    const std::wstring file = folder.Path() + L"\\bad.json";
    {
        // Binary, so that line ends stay single bytes and the text arrives as given, zero bytes
        // included. The stream lives in a block of its own: its end closes the file before the
        // child process opens it.
        std::ofstream out(file.c_str(), std::ios::binary);
        out << c.text;
    }
    SetDevice();
    const ProcessRun run = RunCtl(L"load \"" + file + L"\"");
    // A bad file ends with 2 like a wrong argument, not with the codes for a missing device or a
    // failed transfer, although a working device is attached.
    EXPECT_TRUE(ExitedWith(run, 2));
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    // Every row must carry this assurance beside its own complaint, so that a user knows the
    // device still holds its old settings.
    EXPECT_NE(run.err.find("nothing was sent"), std::string::npos) << run.err;
    EXPECT_TRUE(sim::Load().log.empty()) << "the device was touched";
}

INSTANTIATE_TEST_SUITE_P(
    Files, CtlBadFile,
    ::testing::Values(
        BadFileCase{"syntax", Replaced(GoodProfile(), "\"firmware\": 10,", "\"firmware\": 10"), "line 4"},
        BadFileCase{"missing_field", Replaced(GoodProfile(), "\"cb\": 128, \"cr\": 128}", "\"cb\": 128}"),
                    "chroma.bottom.cr"},
        BadFileCase{"out_of_range", Replaced(GoodProfile(), "\"y\": 235", "\"y\": 256"),
                    "line 6: chroma.top.y"},
        BadFileCase{"wrong_type", Replaced(GoodProfile(), "\"mode\": \"normal\"", "\"mode\": 1"),
                    "line 8: button.mode"},
        BadFileCase{"unknown_key",
                    Replaced(GoodProfile(), "\"firmware\": 10,", "\"firmware\": 10, \"gain\": 3,"), "gain"},
        BadFileCase{
            "the_format_version_alone", "{\"format_version\": 1}",
            "firmware is missing; a settings file must hold format_version, firmware, chroma, button and "
            "background"},
        BadFileCase{"empty", "", "empty"}, BadFileCase{"huge", std::string(200 * 1024, ' '), "bytes long"},
        BadFileCase{"a_zero_byte_then_anything",
                    GoodProfile() + std::string(1, '\0') + "{\"format_version\": 9}",
                    "line 11, column 1: the file is not valid JSON: it holds a zero byte (NUL)"},
        BadFileCase{"utf16", std::string("{\0\"\0", 4), "it is UTF-16 (\"Unicode\") text, not UTF-8"}),
    named_cases::CaseName());

// ---- key and fit -------------------------------------------------------------

std::wstring TestPicture(const wchar_t* name) {
    // The quotes are part of the result, since the folder may hold spaces. The option texts below
    // begin with a space so that they can be joined straight on.
    return L"\"" + ExeFolder() + L"\\test-pictures\\" + name + L"\"";
}

// Green at 100 % alone: one of the fixtures' eight pixels.
constexpr wchar_t kGreenOnly[] = L" --range 173 42 26 173 42 26";
// The shadow fixture's backdrop to the right of the subject, with the
// shadow, and the subject's shirt and trousers.
constexpr wchar_t kShadowSide[] = L" --rect 110 0 50 120";
// 45 x 53 and 37 x 23 pixels: 2385 + 851 = 3236, the subject.pixels that the rows expect. The two
// touch at row 97 without overlapping, so no pixel is counted twice.
constexpr wchar_t kShirtAndTrousers[] = L" --keep 58 44 45 53 --keep 62 97 37 23";

struct KeyCase : named_cases::NamedCase {
    std::function<void(sim::State&)> device;
    // An owned string, not a pointer as in CommandCase, because the rows join it from folders,
    // pictures and options at run time.
    std::wstring arguments;
    DWORD exitCode;
    const char* printed;                   // a part of standard output ("" when nothing is expected there)
    const char* error;                     // a part of standard error ("" when it stays empty)
    // Compared exactly, so an empty list demands that the device is neither read nor written. In
    // the rows 0x06 is the firmware read, 0x11 the chroma key read and 0x10 its write.
    std::vector<std::uint32_t> transfers;  // the registers read or written, in order
};

class CtlKeyAndFit : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CtlKeyAndFit, ExitCodeOutputAndWhatReachesTheDevice) {
    const KeyCase& c = GetParam();
    SetDevice(c.device);
    // Rows with wrong values run against an attached device, most of them with --set, and still
    // expect no transfer: the arguments and the picture are judged before the device is asked.
    const ProcessRun run = RunCtl(c.arguments);
    ExpectRun(run, c.exitCode, c.printed, c.error);
    std::vector<std::uint32_t> indices;
    for (const sim::LogEntry& entry : Transfers()) {
        indices.push_back(entry.index);
    }
    // The order counts: {0x06, 0x10} means that the firmware was checked before the range was
    // written.
    EXPECT_EQ(indices, c.transfers);
}

const auto kOldFirmware = [](sim::State& s) { s.devices[0].firmware[2] = 9; };
// Bottom Y, Cb, Cr, then top Y, Cb, Cr. Both ends are the same, so a pixel has to match exactly:
// one of the fixture's eight does, a share of 12.50 %.
const auto kGreenOnDevice = [](sim::State& s) { s.devices[0].chromaKey = {173, 42, 26, 173, 42, 26}; };

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pictures, CtlKeyAndFit, ::testing::Values(
    KeyCase{"key_with_a_range_needs_no_device", kDetached, L"key " + TestPicture(L"rgb8.png") + kGreenOnly, 0,
            "key.range: given\nkey.pixels: 8\nkey.keyed: 1\nkey.share: 12.50 %\n", "", {}},
    KeyCase{"key_reads_the_devices_range", kGreenOnDevice, L"key " + TestPicture(L"palette.gif"), 0,
            "chroma.top.cr: 26\nkey.range: device\nkey.pixels: 8\nkey.keyed: 1\n", "", {0x11}},
    KeyCase{"key_as_json", kDetached, L"key --json " + TestPicture(L"rgb.tif") + kGreenOnly, 0,
            "\"key\": {\n    \"range\": \"given\",\n    \"pixels\": 8,\n    \"keyed\": 1,\n    \"share\": 12.5\n  }\n}\n",
            "", {}},
    KeyCase{"key_without_a_device", kDetached, L"key " + TestPicture(L"rgb8.png"), 1, "", "no QRT48-LMX7 found", {}},
    KeyCase{"key_whose_read_fails", [](sim::State& s) { s.failNext = 1; }, L"key " + TestPicture(L"rgb8.png"), 3, "",
            "did not take the chroma key read", {0x11}},
    KeyCase{"key_of_a_picture_that_is_not_there", kAttached, L"key no-such-picture.png", 2, "",
            "no-such-picture.png: The file cannot be opened: ", {}},
    KeyCase{"key_of_a_program", kAttached, L"key \"" + ExeFolder() + L"\\qrt48ctl.exe\"", 2, "",
            "not a picture in a format the system knows", {}},
    KeyCase{"key_with_a_range_value_too_large", kAttached, L"key " + TestPicture(L"rgb8.png") + L" --range 1 2 3 4 5 256",
            2, "", "key --range: TCR is \"256\"", {}},
    KeyCase{"key_with_a_mask_that_cannot_be_written", kDetached,
            L"key " + TestPicture(L"rgb8.png") + kGreenOnly + L" --mask \"" + ExeFolder() + L"\\no such folder\\mask.png\"",
            4, "", "mask.png was not written: The file cannot be written: ", {}},
    // The red and green pixels: (63, 102, 240) and (173, 42, 26), each side widened by 4.
    KeyCase{"fit_to_a_rectangle", kDetached, L"fit " + TestPicture(L"rgb8.png") + L" --rect 0 0 2 1 --trim 0", 0,
            "picture.width: 4\npicture.height: 2\n"
            "selection.x: 0\nselection.y: 0\nselection.width: 2\nselection.height: 1\nselection.pixels: 2\n"
            "selection.keyed: 2\nselection.share: 100 %\nfit.trim_percent: 0.0\nfit.margin: 4\n"
            "chroma.bottom.y: 59\nchroma.bottom.cb: 38\nchroma.bottom.cr: 22\n"
            "chroma.top.y: 177\nchroma.top.cb: 106\nchroma.top.cr: 244\n", "", {}},
    // All eight; a trim of 20 % leaves out one value at each end of each component.
    KeyCase{"fit_with_a_trim", kDetached, L"fit " + TestPicture(L"rgb16.png") + L" --trim 20 --margin 0", 0,
            "chroma.bottom.y: 32\nchroma.bottom.cb: 73\nchroma.bottom.cr: 51\n"
            "chroma.top.y: 173\nchroma.top.cb: 154\nchroma.top.cr: 231\n", "", {}},
    KeyCase{"fit_to_a_rectangle_beside_the_picture", kAttached, L"fit " + TestPicture(L"rgb8.png") + L" --rect 4 0 2 2 --set",
            2, "", "The selection holds no pixel of the picture. The picture is 4 x 2 pixels. Nothing was sent.", {}},
    KeyCase{"fit_set_below_firmware_0x0a", kOldFirmware, L"fit " + TestPicture(L"rgb8.png") + L" --set", 1,
            "set: not written\n", "FW version is wrong", {0x06}},
    KeyCase{"fit_set_without_a_device", kDetached, L"fit " + TestPicture(L"rgb8.png") + L" --set", 1,
            "set: not written\n", "no QRT48-LMX7 found", {}},
    KeyCase{"fit_set", kAttached, L"fit " + TestPicture(L"rgb8.png") + L" --set", 0,
            "chroma.top.cr: 244\nset: written\n", "", {0x06, 0x10}},
    KeyCase{"fit_with_a_trim_of_50", kAttached, L"fit " + TestPicture(L"rgb8.png") + L" --trim 50 --set", 2, "",
            "fit --trim: P is \"50\"", {}},
    // The shadow spreads the backdrop's Cb and Cr: today's fit reaches the shirt's Cr of 99.
    KeyCase{"fit_to_a_backdrop_whose_shadow_reaches_the_shirt", kDetached, L"fit " + TestPicture(L"studio-shadow.png") + kShadowSide,
            0, "selection.pixels: 6000\nselection.keyed: 6000\nselection.share: 100 %\nfit.trim_percent: 1.0\n"
            "fit.margin: 4\nchroma.bottom.y: 80\nchroma.bottom.cb: 93\nchroma.bottom.cr: 70\n"
            "chroma.top.y: 158\nchroma.top.cb: 115\nchroma.top.cr: 100\n", "", {}},
    // Keeping the shirt and the trousers: the margin stops short of the shirt.
    KeyCase{"fit_keeping_the_subject", kDetached, L"fit " + TestPicture(L"studio-shadow.png") + kShadowSide + kShirtAndTrousers,
            0, "selection.keyed: 6000\nselection.share: 100 %\n"
            "subject.rectangles: [[58,44,45,53],[62,97,37,23]]\nsubject.pixels: 3236\nsubject.keyed: 0\n"
            "subject.share: 0 %\nsubject.separable: true\nfit.trim_percent: 1.0\nfit.margin: 4\nfit.holes_percent: 0.1\n"
            "chroma.bottom.y: 80\nchroma.bottom.cb: 93\nchroma.bottom.cr: 70\n"
            "chroma.top.y: 158\nchroma.top.cb: 115\nchroma.top.cr: 98\n", "", {}},
    KeyCase{"fit_keeping_the_subject_as_json", kDetached,
            L"fit --json " + TestPicture(L"studio-shadow.png") + L" --rect 0 0 50 120" + kShadowSide + kShirtAndTrousers + L" --holes 0",
            0, "  \"subject\": {\n    \"rectangles\": [\n      [\n        58,", "", {}},
    KeyCase{"fit_keeping_the_subject_set", kAttached, L"fit " + TestPicture(L"studio-shadow.png") + kShadowSide + kShirtAndTrousers + L" --set",
            0, "subject.keyed: 0\n", "", {0x06, 0x10}},
    KeyCase{"fit_keeping_a_rectangle_beside_the_picture", kAttached,
            L"fit " + TestPicture(L"studio-shadow.png") + kShadowSide + L" --keep 160 0 5 5 --set", 2, "",
            "A subject rectangle holds no pixel of the picture. The picture is 160 x 120 pixels. Nothing was sent.", {}},
    KeyCase{"fit_keeping_all_of_the_backdrop", kAttached,
            L"fit " + TestPicture(L"studio-shadow.png") + kShadowSide + L" --keep 100 0 60 120 --set", 2, "",
            "Every pixel of the backdrop lies within a subject rectangle.", {}},
    KeyCase{"fit_with_holes_above_100", kAttached,
            L"fit " + TestPicture(L"studio-shadow.png") + kShirtAndTrousers + L" --holes 101 --set", 2, "",
            "fit --holes: P is \"101\"", {}},
    KeyCase{"fit_with_a_rectangle_beyond_the_largest_value", kAttached,
            L"fit " + TestPicture(L"rgb8.png") + L" --rect 0 0 2147483648 1", 2, "",
            "fit --rect: W is \"2147483648\"; give each value as a whole number of pixels from 0 to 2147483647", {}},
    KeyCase{"fit_keep_with_three_values", kAttached, L"fit " + TestPicture(L"studio-shadow.png") + L" --keep 1 2 3", 2,
            "", "fit --keep needs four values, X Y W H", {}}
), named_cases::CaseName());
// clang-format on

TEST(Ctl, FitSetWritesTheFittedRange) {
    SetDevice();
    // No trim or margin is given, so the defaults of 1.0 % and 4 apply. One per cent of eight
    // values is less than one, so no pixel is left out of the range.
    const ProcessRun run = RunCtl(L"fit " + TestPicture(L"rgb8.png") + L" --set");
    ASSERT_TRUE(ExitedWith(run, 0));
    // All eight pixels: Y 16 to 235, Cb 42 to 240, Cr 26 to 240, each widened by 4.
    EXPECT_EQ(sim::Load().devices[0].chromaKey, (std::array<std::uint8_t, 6>{12, 38, 22, 239, 244, 244}));
}

TEST(Ctl, FitKeepingTheSubjectWritesTheRangeThatKeepsIt) {
    SetDevice();
    const ProcessRun run =
        RunCtl(L"fit " + TestPicture(L"studio-shadow.png") + kShadowSide + kShirtAndTrousers + L" --set");
    ASSERT_TRUE(ExitedWith(run, 0));
    // The same as the fit without --keep except for the last value: Cr ends at 98 instead of 100,
    // just short of the shirt's 99.
    EXPECT_EQ(sim::Load().devices[0].chromaKey, (std::array<std::uint8_t, 6>{80, 93, 70, 158, 115, 98}));
}

TEST(Ctl, KeyMaskIsThePictureWithItsKeyedPixelsTransparent) {
    const TempFolder folder(L"qrt48_ctl_mask");
    SetDevice();
    // The alpha fixture's own alphas (255 128 0 255 / 64 255 0 1) give way to the key's.
    for (const wchar_t* picture : {L"rgb8.png", L"alpha.png"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(picture)));
        // The mask takes its picture's name but lies in the temporary folder, so the fixture
        // itself is not replaced.
        const std::wstring mask = folder.Path() + L"\\" + picture;
        // Y 16 to 173, Cb 42 to 128, Cr 26 to 128: green, black, grey and (10, 200, 30).
        const ProcessRun run = RunCtl(L"key " + TestPicture(picture) +
                                      L" --range 16 42 26 173 128 128 --mask \"" + mask + L"\"");
        ASSERT_TRUE(ExitedWith(run, 0));
        EXPECT_NE(run.out.find("key.keyed: 4\n"), std::string::npos) << run.out;
        const fw::PictureRead original = fw::DecodePictureFile(ExeFolder() + L"\\test-pictures\\" + picture);
        const fw::PictureRead written = fw::DecodePictureFile(mask);
        // Checks both decodes before either is used. The message belongs to the mask, the one file
        // that this run has written.
        ASSERT_TRUE(original.picture && written.picture) << testing::PrintToString(written.message);
        ASSERT_EQ(written.picture->width, 4u);
        ASSERT_EQ(written.picture->height, 2u);
        // Row by row from the top left. The four zeros are the four keyed pixels printed above;
        // green is the second pixel of the first row.
        const std::uint8_t alphas[8] = {255, 0, 255, 255, 0, 0, 0, 255};
        for (std::size_t i = 0; i < 8; ++i) {
            // Four bytes to a pixel, in the order blue, green, red, alpha: pixel 3 starts at byte
            // 12 and has its alpha at byte 15.
            const std::uint8_t* was = &original.picture->bgra[i * 4];
            const std::uint8_t* is = &written.picture->bgra[i * 4];
            EXPECT_EQ(is[3], alphas[i]) << "pixel " << i;
            // The colours must survive under an alpha of 0 too. A mask stored with its colours
            // multiplied by alpha would come back black there.
            EXPECT_TRUE(is[0] == was[0] && is[1] == was[1] && is[2] == was[2]) << "pixel " << i;
        }
    }
    // With the range given on the command line the device is not needed, even though one is
    // attached.
    EXPECT_TRUE(Transfers().empty());
}

TEST(Ctl, APictureDeclaringAHugeSizeIsRefusedFromItsHeader) {
    const TempFolder folder(L"qrt48_ctl_huge");
    // Real pictures as the base: their headers are made to declare another size, while the files
    // stay small.
    const std::vector<std::uint8_t> jpeg = FileBytes(PicturePath(L"rgb.jpg"));
    const std::vector<std::uint8_t> png = FileBytes(PicturePath(L"rgb8.png"));
    // At 8 bytes to a pixel, 23200 x 23200 comes to 4,305,920,000 bytes, just over 2^32. A byte
    // count kept in 32 bits would wrap to about 11 million and seem harmless, so the size has to
    // be judged before such a product is formed.
    const struct {
        const wchar_t* file;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {L"huge.jpg", JpegDeclaring(jpeg, 40000, 40000),
         "huge.jpg: The picture is 40000 x 40000 pixels, more than the 100 megapixels that are taken. "
         "Nothing was sent."},
        {L"huge.png", PngDeclaring(png, 23200, 23200, 16, 6),
         "huge.png: The picture is 23200 x 23200 pixels"},
        {L"backwards.bmp", BmpHeaderOnly(-10, 10),
         "backwards.bmp: The picture is damaged: its width is below zero."},
    };
    SetDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)));
        const std::wstring picture = folder.Path() + L"\\" + c.file;
        WriteBytes(picture, c.bytes);
        // With a range and a mask given, nothing but the size stands between this command and its
        // output file.
        ExpectRun(RunCtl(L"key \"" + picture + L"\"" + kGreenOnly + L" --mask \"" + folder.Path() +
                         L"\\mask.png\""),
                  2, "", c.error);
        // The same picture through the other command. --set is there so that a refusal that came
        // too late would show as a transfer.
        ExpectRun(RunCtl(L"fit \"" + picture + L"\" --set"), 2, "", c.error);
        EXPECT_EQ(FileBytes(picture), c.bytes);
    }
    // Checked once after the loop, since all the cases name the same mask file: none of them may
    // have created it.
    EXPECT_EQ(::GetFileAttributesW((folder.Path() + L"\\mask.png").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(Transfers().empty());
}

TEST(Ctl, KeyMaskNamingItsOwnPictureIsRefusedAndWritesNothing) {
    const TempFolder folder(L"qrt48_ctl_own_mask");
    const std::vector<std::uint8_t> jpeg = FileBytes(PicturePath(L"rgb.jpg"));
    // The letter ü makes the comparison of names go beyond ASCII, where folding A to Z alone would
    // miss the capital form.
    const std::wstring photo = folder.Path() + L"\\Gr\u00fcn Photo.jpg";
    WriteBytes(photo, jpeg);
    const std::wstring link = folder.Path() + L"\\link.jpg";
    // Two directory entries for one file. Their paths have nothing in common that a comparison of
    // text could find, so the files themselves have to be compared.
    ASSERT_TRUE(::CreateHardLinkW(link.c_str(), photo.c_str(), nullptr));
    // Windows resolves ".." in the text of a path, so "no folder" need not exist, and it drops a
    // dot at the end. Each of these masks therefore opens the photo itself.
    const struct {
        const char* what;
        std::wstring picture;
        std::wstring mask;
    } cases[] = {
        {"the same name", photo, photo},
        {"its name in capitals, folded as Windows folds it", photo, folder.Path() + L"\\GR\u00dcN PHOTO.JPG"},
        {"its name through a folder and back, with a trailing dot", photo,
         folder.Path() + L"\\.\\no folder\\..\\Gr\u00fcn Photo.jpg."},
        {"a hard link to it", photo, link},
        {"the picture by its link", link, photo},
    };
    SetDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessRun run =
            RunCtl(L"key \"" + c.picture + L"\"" + kGreenOnly + L" --mask \"" + c.mask + L"\"");
        ExpectRun(run, 2, "",
                  "names the picture itself; give the mask a file of its own. Nothing was written.");
        // Holds for the link as well, since both names lead to the same bytes.
        EXPECT_EQ(FileBytes(photo), jpeg) << "the picture was replaced";
    }
    WIN32_FIND_DATAW found{};
    int files = 0;
    const HANDLE search = ::FindFirstFileW((folder.Path() + L"\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileW already delivers the first entry, so the body has to run once before the next
    // one is asked for.
    do {
        // The entries "." and ".." are directories and do not count.
        files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // The photo and its link. A third would be a temporary file that the refused command had not
    // cleared away.
    EXPECT_EQ(files, 2) << "a file was left beside them";
    EXPECT_TRUE(Transfers().empty());

    // A mask of its own is written as before.
    const std::wstring mask = folder.Path() + L"\\Gr\u00fcn Photo.png";
    // The mask differs from the photo in its extension alone, so a check that compared names
    // without their extensions would wrongly refuse it.
    ExpectRun(RunCtl(L"key \"" + photo + L"\"" + kGreenOnly + L" --mask \"" + mask + L"\""), 0,
              "key.mask: ", "");
    EXPECT_TRUE(fw::DecodePictureFile(mask).picture.has_value());
}

TEST(Ctl, ReadOnlyFilesAreNotReplaced) {
    const TempFolder folder(L"qrt48_ctl_read_only");
    const std::wstring mask = folder.Path() + L"\\mask.png";
    const std::wstring profile = folder.Path() + L"\\settings.json";
    const std::vector<std::uint8_t> before = {'o', 'l', 'd'};
    for (const std::wstring& file : {mask, profile}) {
        WriteBytes(file, before);
        // Set after the content is written, because a read-only file cannot be opened for writing.
        ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    SetDevice();
    // The two commands end differently: a mask that cannot be written gives 4, as other output
    // does, while a settings file that cannot be replaced gives 2.
    ExpectRun(RunCtl(L"key " + TestPicture(L"rgb8.png") + kGreenOnly + L" --mask \"" + mask + L"\""), 4, "",
              "mask.png was not written: The file cannot be replaced: it is read-only.");
    ExpectRun(RunCtl(L"save \"" + profile + L"\""), 2, "",
              "settings.json: cannot be replaced: it is read-only");
    // Content first, then the attribute: a tool that cleared the attribute to get its way would be
    // caught by the second check. Each turn ends by clearing it, since Windows refuses to delete a
    // read-only file.
    for (const std::wstring& file : {mask, profile}) {
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_NE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
            << "it lost its attribute";
        ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Writes alone are looked for, because save may read the device before it turns to the file.
    EXPECT_TRUE(TransfersOf(sim::Operation::Write).empty());
}

// ---- A camera's frame in the picture's place ----------------------------------

// The emulated camera's still regions at 1920 x 1080, as --rect and --keep.
std::wstring RectOf(const sim::SceneRect& rect) {
    // The options take left, top, width and height, while the region holds its right and bottom
    // edges. Edges of 10, 20, 110 and 70 become "10 20 100 50".
    return std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
           std::to_wstring(rect.right - rect.left) + L" " + std::to_wstring(rect.bottom - rect.top);
}

class CtlCamera : public CameraSuite {
protected:
    void SetUp() override {
        CameraSuite::SetUp();
        // After the base's set-up, so that each test starts from a default device. A test that
        // needs other registers calls SetDevice again.
        SetDevice();
    }
};

TEST_F(CtlCamera, CamerasListsTheDevicesOwnAndAnyOther) {
    // Kept in a variable so that the second camera stays registered for both runs below.
    const OtherCamera other;
    ASSERT_TRUE(other.Registered());
    const ProcessRun run = RunCtl(L"cameras");
    ExpectRun(run, 0, "cameras: 2\n", "");
    // The search text runs on into the next line, so that it matches the whole name and not the
    // start of a longer one.
    const std::string ours = "name: QRT48-LMX7 Emulated Camera\ncamera.";
    const std::size_t at = run.out.find(ours);
    ASSERT_NE(at, std::string::npos) << run.out;
    // The name is preceded by "camera.N.", so its digit stands two characters before the match.
    // Taking it from the output keeps the test free of the order in which Windows lists cameras;
    // one digit is enough for two.
    const std::string index = run.out.substr(at - 2, 1);
    // With the digit known, path and device flag have to belong to this camera and not to the
    // other.
    EXPECT_NE(run.out.find("camera." + index + ".path: " + settings::ToUtf8(sim::kCameraDevicePath) +
                           "\ncamera." + index + ".device: true\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("name: USB Camera\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(".device: false\n"), std::string::npos) << run.out;
    ExpectRun(RunCtl(L"cameras --json"), 0, "\"name\": \"USB Camera\",", "");
}

// The device's camera sends its studio: a range fitted to the backdrop, the
// shirt kept, keys all of the one and none of the other.
TEST_F(CtlCamera, FitToTheDevicesCameraKeysTheBackdropAndKeepsTheSubject) {
    // The regions are pixel positions, so they have to be worked out for the same size as the
    // frame, which is checked below.
    const sim::StillRegions regions = sim::StillRegionsOf(1920, 1080);
    // Two --rect options make one selection of the lit and the shadowed backdrop, so the range has
    // to reach across both.
    const ProcessRun run = RunCtl(L"fit --camera --rect " + RectOf(regions.backdrop) + L" --rect " +
                                  RectOf(regions.shadow) + L" --keep " + RectOf(regions.shirt) + L" --set");
    ExpectRun(run, 0, "picture.camera: QRT48-LMX7 Emulated Camera\n", "");
    EXPECT_NE(run.out.find("picture.width: 1920\npicture.height: 1080\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("selection.share: 100 %\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("subject.keyed: 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("subject.separable: true\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("set: written\n"), std::string::npos) << run.out;
    // The default skip: five frames, then the sixth or a later one.
    const std::size_t frame = run.out.find("picture.frame: ");
    // An assertion, because adding 15 to npos would wrap round to a small offset and read a number
    // from the wrong place.
    ASSERT_NE(frame, std::string::npos);
    // "picture.frame: " has 15 characters, and std::stoi stops at the line's end. At least six,
    // not exactly, because frames may pass while the program is busy.
    EXPECT_GE(std::stoi(run.out.substr(frame + 15)), 6);
}

TEST_F(CtlCamera, KeyReadsTheDevicesRangeAfterTheFrameAndKeepsTheFrame) {
    const TempFolder folder(L"qrt48_ctl_camera");
    const std::wstring saved = folder.Path() + L"\\frame.png";
    // The widest range there is, so each pixel is keyed whatever the scene shows: 1920 x 1080 =
    // 2,073,600. Another count would mean that the device's range was not the one used.
    SetDevice([](sim::State& s) { s.devices[0].chromaKey = {0, 0, 0, 255, 255, 255}; });
    const ProcessRun run =
        RunCtl(L"key --camera \"qrt48-lmx7 EMULATED camera\" --skip 0 --save-frame \"" + saved + L"\"");
    ExpectRun(run, 0, "picture.frame: ", "");
    EXPECT_NE(run.out.find("picture.saved: " + settings::ToUtf8(saved) + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("key.range: device\nkey.pixels: 2073600\nkey.keyed: 2073600\n"), std::string::npos)
        << run.out;
    EXPECT_TRUE(TransfersOf(sim::Operation::Write).empty());
    // The chroma key read alone: key writes nothing and so does not ask for the firmware.
    EXPECT_EQ(TransfersOf(sim::Operation::Read).size(), 1u);

    // The saved file is decoded and held against the scene, which the line printed about it could
    // not prove.
    const fw::PictureRead read = fw::DecodePictureFile(saved);
    ASSERT_TRUE(read.picture.has_value());
    const sim::StillRegions regions = sim::StillRegionsOf(1920, 1080);
    EXPECT_TRUE(RegionShowsScene(*read.picture, regions.backdrop, 3));
    EXPECT_TRUE(RegionShowsScene(*read.picture, regions.shirt, 3));
}

TEST_F(CtlCamera, ACameraIsNamedByItsPathToo) {
    // The same option takes a name or a path. The path is quoted for the command line, and the
    // full range again makes the share independent of the scene.
    const ProcessRun run = RunCtl(L"key --camera \"" + std::wstring(sim::kCameraDevicePath) +
                                  L"\" --range 0 0 0 255 255 255 --skip 0");
    ExpectRun(run, 0, "key.share: 100 %\n", "");
}

struct NoFrameCase : named_cases::NamedCase {
    bool ownCamera;    // the device's camera stays registered
    bool otherCamera;  // another camera is registered
    const wchar_t* arguments;
    const char* error;
};

// CtlCamera is a test fixture already, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class CtlNoFrame : public CtlCamera, public ::testing::WithParamInterface<NoFrameCase> {};

// No frame: exit 2 and a sentence, and no session at all, also where the
// command would have read or written the device.
TEST_P(CtlNoFrame, ExitsWith2AndSendsNothing) {
    const NoFrameCase& c = GetParam();
    if (!c.ownCamera) {
        // The call returns an error text, and empty means that it worked. If the camera stayed
        // registered, the case would find a frame.
        ASSERT_EQ(sim::UnregisterCamera(), L"");
    }
    // Declared outside the condition so that a camera registered inside it lasts until the run has
    // ended.
    std::optional<OtherCamera> other;
    if (c.otherCamera) {
        other.emplace();
        ASSERT_TRUE(other->Registered());
    }
    const ProcessRun run = RunCtl(c.arguments);
    // 2 rather than 1, although something is missing from the PC: 1 is kept for the device itself,
    // which is attached in these cases.
    ExpectRun(run, 2, "", c.error);
    EXPECT_NE(run.err.find("Nothing was sent."), std::string::npos) << run.err;
    EXPECT_TRUE(Transfers().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CtlNoFrame, ::testing::Values(
    NoFrameCase{"no_camera", false, false, L"key --camera", "qrt48ctl: no camera found on this PC."},
    NoFrameCase{"no_camera_for_fit_set", false, false, L"fit --camera --set", "no camera found on this PC."},
    NoFrameCase{"not_the_devices", false, true, L"key --camera --range 1 2 3 4 5 6",
                "the QRT48-LMX7's camera is not among the cameras of this PC (1 found); plug the device in, or name "
                "another camera with --camera NAME (qrt48ctl cameras lists them)."},
    NoFrameCase{"no_such_camera", true, false, L"fit --camera \"USB Camera\" --set",
                "no camera is named \"USB Camera\" (qrt48ctl cameras lists them)."}
), named_cases::CaseName());
// clang-format on

TEST_F(CtlCamera, AFrameThatCannotBeKeptSendsNothing) {
    const TempFolder folder(L"qrt48_ctl_camera_kept");
    // The folder "missing" is not created, so the frame cannot be saved. No range is given either,
    // so key would have to read the device; the empty list of transfers shows that the frame is
    // saved before that.
    const ProcessRun run =
        RunCtl(L"key --camera --skip 0 --save-frame \"" + folder.Path() + L"\\missing\\frame.png\"");
    ExpectRun(run, 4, "", "was not written");
    EXPECT_TRUE(Transfers().empty());
}

}  // namespace
