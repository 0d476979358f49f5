// devsim's commands, run in-process against the state file the stand-in
// libraries use, and once as the real devsim.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "settings/WideToUtf8.h"
#include "sim/DevsimCommand.h"
#include "sim/LineOutput.h"
#include "sim/SimState.h"
#include "sim/StateFile.h"
#include "harness/ChildProcess.h"
#include "harness/ProcessFiles.h"

namespace {

using Args = std::vector<std::wstring>;
using sim::DeviceChange;

// Joins the arguments with single spaces, for the traces that name the failing row. Nothing is
// quoted, so an empty argument shows only as a trailing space, and {} gives just "devsim".
std::wstring Joined(const Args& args) {
    std::wstring text = L"devsim";
    for (const std::wstring& arg : args) {
        text += L' ' + arg;
    }
    return text;
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Splits at line feeds. A final line feed adds no empty line at the end, a blank line in the
// middle is kept as an empty string, and empty text gives an empty vector, so callers must check
// before using back().
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::wistringstream stream(text);
    for (std::wstring line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// All that one in-process run can be judged by, apart from the state file. The device changes are
// kept in the order in which the command reported them.
struct Outcome {
    int exitCode;
    std::wstring out;
    std::wstring err;
    std::vector<DeviceChange> changes;
};

class DevsimCommandTest : public ::testing::Test {
protected:
    // The state lives in a file and so outlasts a test; each test starts from a reset one. If the
    // reset fails, the fatal assertion keeps the test body from running on leftovers.
    void SetUp() override { ASSERT_TRUE(sim::Reset()); }

    // Calls the command directly with string streams in place of the console, and with a callback
    // that only notes each device change. The callback refers to the local outcome, so it is valid
    // only while this function runs.
    static Outcome Run(const Args& args) {
        Outcome outcome{};
        std::wostringstream out;
        std::wostringstream err;
        outcome.exitCode =
            sim::RunDevsim(args, out, err, [&](DeviceChange change) { outcome.changes.push_back(change); });
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }
};

// ---- Good commands -----------------------------------------------------------

struct GoodCommand {
    Args args;
    std::function<void(sim::State&)> before;  // the state the command starts from (defaults, then this)
    std::function<void(sim::State&)> after;   // the expected state: the starting state, then this
    // The exact output, line feed included; L"" means that the command must print nothing.
    std::wstring out;
    // An empty list means that the command must report no device change at all.
    std::vector<DeviceChange> changes;
};

// The one log entry in the Modified state. The expected text of the two "log" rows spells out
// these values, so the two must be changed together. The result is left at its default, which
// those rows show as result=0.
sim::LogEntry ReadEntry() {
    sim::LogEntry entry;
    entry.operation = sim::Operation::Read;
    entry.device = 0;
    entry.slave = 0x94;
    entry.third = 1;
    entry.index = 0x06;
    entry.length = 3;
    entry.bytes = {0, 0, 0x0a};
    return entry;
}

// Moves much of the state away from its defaults, so that a command that resets or overwrites more
// than it should is caught when whole states are compared. It is applied to a fresh State; the
// firmware, the button modes and failAfter keep their defaults, and some rows and the status test
// count on that.
void Modified(sim::State& s) {
    s.scsi = false;
    s.uvc = true;
    s.second = true;
    // Six different bytes, so that "get 0x11" would show a wrong order as well as a wrong value.
    s.devices[0].chromaKey = {1, 2, 3, 4, 5, 0xff};
    // Set on the second device only: "get --second 0x15" can print 09 08 07 06 only if it reads
    // the right device.
    s.devices[1].background = {9, 8, 7, 6};
    s.failNext = 3;
    s.vanish = true;
    s.openUvcHandles = 1;
    s.list = sim::ListFill::PtrArray;
    sim::AppendLog(s, ReadEntry());
}

// A row without `before` starts from the defaults; one without `after` must leave the state
// exactly as it was. The rows also fix which registers share storage: 0x10 and 0x11 both reach
// chromaKey, 0x12 (written once as 18) and 0x13 both reach buttonMode. The table is built once, on
// the first call.
const std::vector<GoodCommand>& GoodCommands() {
    static const std::vector<GoodCommand> commands{
        {{L"plug"},
         [](sim::State& s) { s.scsi = false; },
         [](sim::State& s) { s.scsi = true; },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--uvc"},
         nullptr,
         [](sim::State& s) {
             // The attachment named replaces the one before it: scsi is on by default and must go
             // off when only --uvc is given.
             s.scsi = false;
             s.uvc = true;
         },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--both", L"--second", L"--fw", L"0x09"},
         nullptr,
         [](sim::State& s) {
             // scsi needs no line here, as it is already on in the default state. The firmware
             // changes on the first device only, even with --second.
             s.uvc = true;
             s.second = true;
             s.devices[0].firmware[2] = 9;
         },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--fw", L"12", L"--scsi"},
         [](sim::State& s) { s.second = true; },
         [](sim::State& s) {
             // A plug without --second takes the second device away, although nothing on the
             // command line mentions it.
             s.second = false;
             s.devices[0].firmware[2] = 12;
         },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--uvc"},
         Modified,
         [](sim::State& s) {
             // Modified already has scsi off and uvc on, just what --uvc asks for, so this is the
             // only field left to change.
             s.second = false;  // the registers, faults, list layout and log stay
         },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--list", L"vector"},
         nullptr,
         [](sim::State& s) { s.list = sim::ListFill::Vector; },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--list", L"plain", L"--uvc"},
         Modified,
         [](sim::State& s) {
             // As in the row for --uvc alone, but here the list layout changes too, because --list
             // names one.
             s.second = false;
             s.list = sim::ListFill::Plain;
         },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--list", L"vector-debug"},
         nullptr,
         [](sim::State& s) { s.list = sim::ListFill::DebugVector; },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--list", L"garbage"},
         nullptr,
         [](sim::State& s) { s.list = sim::ListFill::Garbage; },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--list", L"inside"},
         nullptr,
         [](sim::State& s) { s.list = sim::ListFill::InsideList; },
         L"",
         {DeviceChange::Arrived}},
        {{L"unplug"},
         Modified,
         [](sim::State& s) { s.uvc = s.second = false; },
         L"",
         {DeviceChange::Removed}},
        {{L"unplug"}, nullptr, [](sim::State& s) { s.scsi = false; }, L"", {DeviceChange::Removed}},
        {{L"set", L"0x10", L"1", L"2", L"3", L"4", L"5", L"0xff"},
         nullptr,
         [](sim::State& s) { s.devices[0].chromaKey = {1, 2, 3, 4, 5, 0xff}; },
         L"",
         {}},
        {{L"set", L"0x11", L"0", L"0", L"0", L"0", L"0", L"255"},
         Modified,
         [](sim::State& s) { s.devices[0].chromaKey = {0, 0, 0, 0, 0, 0xff}; },
         L"",
         {}},
        {{L"set", L"0x06", L"0x12", L"0x34", L"0x0A"},
         nullptr,
         [](sim::State& s) {
             // Register 0x06 holds three bytes and "set" writes them all in order, while --fw
             // changes only the last.
             s.devices[0].firmware = {0x12, 0x34, 0x0a};
         },
         L"",
         {}},
        {{L"set", L"18", L"1"}, nullptr, [](sim::State& s) { s.devices[0].buttonMode = {1}; }, L"", {}},
        {{L"set", L"0x15", L"0", L"16", L"128", L"240"},
         nullptr,
         [](sim::State& s) {
             // Numbers without 0x are decimal: "16" is stored as 16, not as 0x16.
             s.devices[0].background = {0, 16, 128, 240};
         },
         L"",
         {}},
        {{L"set", L"--second", L"0x13", L"7"},
         nullptr,
         [](sim::State& s) { s.devices[1].buttonMode = {7}; },
         L"",
         {}},
        {{L"get", L"0x11"}, Modified, nullptr, L"01 02 03 04 05 ff\n", {}},
        {{L"get", L"0x10"}, Modified, nullptr, L"01 02 03 04 05 ff\n", {}},
        {{L"get", L"6"}, nullptr, nullptr, L"00 00 0a\n", {}},
        {{L"get", L"0x13"}, nullptr, nullptr, L"00\n", {}},
        {{L"get", L"--second", L"0x15"}, Modified, nullptr, L"09 08 07 06\n", {}},
        {{L"fail", L"3"}, nullptr, [](sim::State& s) { s.failNext = 3; }, L"", {}},
        {{L"fail", L"0x10"}, nullptr, [](sim::State& s) { s.failNext = 16; }, L"", {}},
        {{L"fail", L"0"}, Modified, [](sim::State& s) { s.failNext = 0; }, L"", {}},
        {{L"fail", L"1", L"--after", L"2"},
         nullptr,
         [](sim::State& s) {
             // The count of failures and the number given to --after are separate fields; the
             // "fail" rows without --after expect failAfter to stay 0.
             s.failNext = 1;
             s.failAfter = 2;
         },
         L"",
         {}},
        {{L"vanish"}, nullptr, [](sim::State& s) { s.vanish = true; }, L"", {}},
        {{L"log"},
         Modified,
         nullptr,
         L"scsi read device=0 slave=0x94 third=1 index=0x06 length=3 result=0 bytes=00 00 0a\n",
         {}},
        {{L"log", L"--clear"},
         Modified,
         [](sim::State& s) { s.log.clear(); },
         L"scsi read device=0 slave=0x94 third=1 index=0x06 length=3 result=0 bytes=00 00 0a\n",
         {}},
        {{L"reset"}, Modified, [](sim::State& s) { s = sim::State{}; }, L"", {}},
    };
    return commands;
}

TEST_F(DevsimCommandTest, GoodCommandsChangeAndShowTheState) {
    for (const GoodCommand& command : GoodCommands()) {
        SCOPED_TRACE(Narrow(Joined(command.args)));
        // A fresh state for each row, so that no row depends on the ones before it.
        sim::State start;
        // A nullptr in the table makes an empty std::function, and calling that would throw.
        if (command.before) {
            command.before(start);
        }
        ASSERT_TRUE(sim::Save(start));
        // Copied after `before` has run, so `after` needs to name only what the command itself
        // changes.
        sim::State expected = start;
        if (command.after) {
            command.after(expected);
        }

        const Outcome outcome = Run(command.args);

        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.err, L"");
        EXPECT_EQ(outcome.out, command.out);
        EXPECT_EQ(outcome.changes, command.changes);
        // Compares the whole state as read back from the file, so a change to a field the row
        // doesn't mention fails as well.
        EXPECT_TRUE(sim::Load() == expected);
    }
}

TEST_F(DevsimCommandTest, StatusShowsTheAttachmentAndFaults) {
    // Compared as a whole map further down: a missing or additional name fails, while the order of
    // the lines doesn't matter.
    const std::map<std::wstring, std::wstring> defaults{
        {L"scsi", L"yes"},      {L"uvc", L"no"},
        {L"second", L"no"},     {L"firmware", L"0x0a"},
        {L"fail_next", L"0"},   {L"fail_after", L"0"},
        {L"vanish", L"no"},     {L"open_uvc_handles", L"0"},
        {L"list", L"plain"},    {L"camera", L"no"},
        {L"log_entries", L"0"}, {L"state_file", sim::StatePath()}};
    std::map<std::wstring, std::wstring> modified = defaults;
    modified.insert_or_assign(L"scsi", L"no");
    modified.insert_or_assign(L"uvc", L"yes");
    modified.insert_or_assign(L"second", L"yes");
    // The third firmware byte, set to 60 below, in hexadecimal: 60 is 0x3c.
    modified.insert_or_assign(L"firmware", L"0x3c");
    modified.insert_or_assign(L"fail_next", L"3");
    modified.insert_or_assign(L"vanish", L"yes");
    modified.insert_or_assign(L"open_uvc_handles", L"1");
    modified.insert_or_assign(L"list", L"cptrarray");
    // Modified appends a single log entry.
    modified.insert_or_assign(L"log_entries", L"1");

    for (const bool changed : {false, true}) {
        sim::State state;
        if (changed) {
            Modified(state);
            // Modified leaves the firmware alone, so it is changed here; 60 looks different in
            // decimal and in hexadecimal, which shows the base that status uses.
            state.devices[0].firmware[2] = 60;
        }
        ASSERT_TRUE(sim::Save(state));

        const Outcome outcome = Run({L"status"});

        EXPECT_EQ(outcome.exitCode, 0);
        std::map<std::wstring, std::wstring> shown;
        for (const std::wstring& line : Lines(outcome.out)) {
            // Splits at the first colon that a space follows. In "fail_next: 3" it is at 9, so the
            // name is the first 9 characters and the value starts at 11. A colon after a drive
            // letter in the state file's path is part of the value.
            const std::size_t colon = line.find(L": ");
            ASSERT_NE(colon, std::wstring::npos) << Narrow(line);
            shown[line.substr(0, colon)] = line.substr(colon + 2);
        }
        EXPECT_EQ(shown, changed ? modified : defaults);
        EXPECT_EQ(outcome.err, L"");
    }
}

TEST_F(DevsimCommandTest, StatusWarnsAboutTheLinesItCouldNotRead) {
    {
        // Binary mode keeps the line feeds as written, and truncation drops what the reset left.
        // The block closes the file, and so flushes it, before the command reads it.
        std::ofstream file(std::filesystem::path(sim::StatePath()), std::ios::binary | std::ios::trunc);
        file << "# a comment, then a blank line\n\nscsi: perhaps\nuvc: yes\nthe device\n"
                "device0 0x11: 01 02\nlog: scsi explode\nfail_next: 2\n";
    }

    const Outcome outcome = Run({L"status"});

    // Unreadable lines are only warned about; the command still succeeds.
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Lines(outcome.err),
              (std::vector<std::wstring>{
                  L"devsim: warning: line 3 of the state file could not be read and was skipped",
                  L"devsim: warning: line 5 of the state file could not be read and was skipped",
                  L"devsim: warning: line 6 of the state file could not be read and was skipped",
                  L"devsim: warning: line 7 of the state file could not be read and was skipped",
              }));
    // What could be read still shows.
    const std::vector<std::wstring> shown = Lines(outcome.out);
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"uvc: yes"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"fail_next: 2"), shown.end());
}

// ---- Bad arguments -----------------------------------------------------------

const std::vector<Args>& BadArguments() {
    // Each row must be refused as a whole. Words are case-sensitive, options may not repeat or
    // contradict each other, and --second must come before the register. Register 0x10 takes
    // exactly six values, so five and seven both fail. Numbers must not be cut to fit: 0x1FF is no
    // byte, 0x111 must not pass as register 0x11, and 4294967296 is one more than 32 bits hold.
    static const std::vector<Args> args{
        {},
        {L"bogus"},
        {L"STATUS"},
        {L""},
        {L"status", L"now"},
        {L"plug", L"--usb"},
        {L"plug", L"scsi"},
        {L"plug", L"--scsi", L"--uvc"},
        {L"plug", L"--both", L"--both"},
        {L"plug", L"--second", L"--second"},
        {L"plug", L"--camera", L"--camera"},
        {L"plug", L"--Camera"},
        {L"plug", L"--fw"},
        {L"plug", L"--fw", L"256"},
        {L"plug", L"--fw", L"-1"},
        {L"plug", L"--fw", L"0x"},
        {L"plug", L"--fw", L"nine"},
        {L"plug", L"--fw", L"1", L"--fw", L"2"},
        {L"plug", L"--list"},
        {L"plug", L"--list", L"Plain"},
        {L"plug", L"--list", L"heap"},
        {L"plug", L"--list", L"\u0170lain"},  // narrows to "plain" byte by byte
        {L"plug", L"--list", L"vector", L"--list", L"plain"},
        {L"unplug", L"--scsi"},
        {L"set"},
        {L"set", L"--second"},
        {L"set", L"0x10"},
        {L"set", L"0x10", L"1", L"2", L"3", L"4", L"5"},
        {L"set", L"0x10", L"1", L"2", L"3", L"4", L"5", L"6", L"7"},
        {L"set", L"0x12", L"256"},
        {L"set", L"0x12", L"0x1FF"},
        {L"set", L"0x12", L"1x"},
        {L"set", L"0x12", L""},
        {L"set", L"0x12", L"+1"},
        {L"set", L"0x07", L"1"},
        {L"set", L"abc", L"1"},
        {L"set", L"99999999999999999999999", L"1"},
        {L"set", L"0x12", L"--second", L"1"},
        {L"get"},
        {L"get", L"0x11", L"0x13"},
        {L"get", L"0x99"},
        {L"get", L"--second"},
        {L"get", L"0x111"},
        {L"fail"},
        {L"fail", L"-1"},
        {L"fail", L"4294967296"},
        {L"fail", L"1.5"},
        {L"fail", L"1", L"2"},
        {L"fail", L"1", L"--after"},
        {L"fail", L"1", L"--after", L"x"},
        {L"vanish", L"1"},
        {L"log", L"--all"},
        {L"log", L"--clear", L"--clear"},
        {L"reset", L"--hard"},
    };
    return args;
}

TEST_F(DevsimCommandTest, BadArgumentsPrintTheUsageAndChangeNothing) {
    sim::State start;
    // Starts away from the defaults, so that a refused command that reset the state would be
    // noticed. The state is saved once for all rows, as none may change it; a row that did would
    // make the later ones fail too.
    Modified(start);
    ASSERT_TRUE(sim::Save(start));

    for (const Args& args : BadArguments()) {
        SCOPED_TRACE(Narrow(Joined(args)));

        const Outcome outcome = Run(args);

        // 2 marks bad arguments, against 0 for success.
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, L"");
        const std::vector<std::wstring> lines = Lines(outcome.err);
        // back() on an empty vector is undefined, so the test stops here if nothing was printed.
        ASSERT_FALSE(lines.empty());
        // Only the last line is fixed; a message about the particular argument may come before it.
        EXPECT_EQ(lines.back(), sim::kDevsimUsageLine);
        EXPECT_TRUE(outcome.changes.empty());
        EXPECT_TRUE(sim::Load() == start);
    }
}

// ---- The real program ----------------------------------------------------------

// Runs devsim.exe from the test program's folder with its output in files.
testing_support::ProcessRun RunDevsimExe(const std::wstring& arguments) {
    using testing_support::Output;
    // The two streams are captured apart, so a test can require that one of them stays empty.
    return testing_support::RunProcess({.exe = testing_support::ExeFolder() + L"\\devsim.exe",
                                        .arguments = arguments,
                                        .out = Output::Captured,
                                        .err = Output::Captured},
                                       30000);
}

// Each run is a process of its own, so what sim::Load sees here can have come only through the
// state file.
TEST_F(DevsimCommandTest, DevsimExeWorksOnTheSameStateFile) {
    EXPECT_TRUE(ExitedWith(RunDevsimExe(L"set 0x12 7"), 0));
    EXPECT_EQ(sim::Load().devices[0].buttonMode[0], 7);
    EXPECT_TRUE(ExitedWith(RunDevsimExe(L"plug --uvc"), 0));
    EXPECT_TRUE(sim::Load().uvc);
    EXPECT_TRUE(ExitedWith(RunDevsimExe(L"set 0x12 256"), 2));
}

// Whole lines in UTF-8, whatever the characters: a path beyond Latin-1 is
// written out in full, and a bad argument's message still ends with the usage.
TEST_F(DevsimCommandTest, DevsimExeWritesWholeLinesInUtf8) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         (L"qrt48_\u65e5\u672c_" + std::to_wstring(::GetCurrentProcessId()));
    std::filesystem::create_directory(folder);
    const std::wstring path = (folder / L"\u72b6\u614b.txt").wstring();
    {
        // Set before the reset and before devsim.exe starts, so that both use the file at this
        // path. The block ends the override before the folder is removed.
        const testing_support::ScopedEnvironmentVariable state(L"QRT48_SIM_STATE", path.c_str());
        ASSERT_TRUE(sim::Reset());

        const testing_support::ProcessRun status = RunDevsimExe(L"status");
        EXPECT_TRUE(ExitedWith(status, 0));
        EXPECT_EQ(status.err, "");
        const std::string lastLine = settings::ToUtf8(L"state_file: " + path + L"\n");
        // Guards the subtraction below: the sizes are unsigned, so a shorter output would wrap
        // round to a huge position and make substr throw.
        ASSERT_GE(status.out.size(), lastLine.size());
        EXPECT_EQ(status.out.substr(status.out.size() - lastLine.size()), lastLine);
        // "scsi: yes" and its line feed make 10 characters. They must be the very first bytes, so
        // no byte order mark may come before them.
        EXPECT_EQ(status.out.substr(0, 10), "scsi: yes\n");

        // U+FF19 is the full-width digit nine: a digit to a reader, but not one that the command
        // accepts. The message must repeat it unharmed, as three bytes in UTF-8.
        const testing_support::ProcessRun bad = RunDevsimExe(L"plug --fw \uFF19");
        EXPECT_TRUE(ExitedWith(bad, 2));
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err, settings::ToUtf8(L"devsim: not a firmware version (0..255): \uFF19\n") +
                               settings::ToUtf8(sim::kDevsimUsageLine) + "\n");
    }
    std::error_code ignored;
    // With an error code this overload reports a failure instead of throwing, so a folder that
    // can't be removed doesn't fail the test.
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
