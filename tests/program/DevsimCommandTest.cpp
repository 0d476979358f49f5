// devsim's commands, run in-process against the state file the stand-in
// libraries use, and once as the real devsim.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sim/DevsimCommand.h"
#include "sim/SimState.h"

namespace {

using Args = std::vector<std::wstring>;
using sim::DeviceChange;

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

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::wistringstream stream(text);
    for (std::wstring line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct Outcome {
    int exitCode;
    std::wstring out;
    std::wstring err;
    std::vector<DeviceChange> changes;
};

class DevsimCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim::Reset()); }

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
    std::wstring out;
    std::vector<DeviceChange> changes;
};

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

void Modified(sim::State& s) {
    s.scsi = false;
    s.uvc = true;
    s.second = true;
    s.devices[0].chromaKey = {1, 2, 3, 4, 5, 0xff};
    s.devices[1].background = {9, 8, 7, 6};
    s.failNext = 3;
    s.vanish = true;
    s.openUvcHandles = 1;
    sim::AppendLog(s, ReadEntry());
}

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
             s.scsi = false;
             s.uvc = true;
         },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--both", L"--second", L"--fw", L"0x09"},
         nullptr,
         [](sim::State& s) {
             s.uvc = true;
             s.second = true;
             s.devices[0].firmware[2] = 9;
         },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--fw", L"12", L"--scsi"},
         [](sim::State& s) { s.second = true; },
         [](sim::State& s) {
             s.second = false;
             s.devices[0].firmware[2] = 12;
         },
         L"",
         {DeviceChange::Arrived}},
        {{L"plug", L"--uvc"},
         Modified,
         [](sim::State& s) {
             s.second = false;  // the registers, faults and log stay
         },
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
             s.devices[0].firmware = {0x12, 0x34, 0x0a};
         },
         L"",
         {}},
        {{L"set", L"18", L"1"}, nullptr, [](sim::State& s) { s.devices[0].buttonMode = {1}; }, L"", {}},
        {{L"set", L"0x15", L"0", L"16", L"128", L"240"},
         nullptr,
         [](sim::State& s) {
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
        sim::State start;
        if (command.before) {
            command.before(start);
        }
        ASSERT_TRUE(sim::Save(start));
        sim::State expected = start;
        if (command.after) {
            command.after(expected);
        }

        const Outcome outcome = Run(command.args);

        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.err, L"");
        EXPECT_EQ(outcome.out, command.out);
        EXPECT_EQ(outcome.changes, command.changes);
        EXPECT_TRUE(sim::Load() == expected);
    }
}

TEST_F(DevsimCommandTest, StatusShowsTheAttachmentAndFaults) {
    const std::map<std::wstring, std::wstring> defaults{
        {L"scsi", L"yes"},           {L"uvc", L"no"},        {L"second", L"no"},
        {L"firmware", L"0x0a"},      {L"fail_next", L"0"},   {L"vanish", L"no"},
        {L"open_uvc_handles", L"0"}, {L"log_entries", L"0"}, {L"state_file", sim::StatePath()}};
    std::map<std::wstring, std::wstring> modified = defaults;
    modified.insert_or_assign(L"scsi", L"no");
    modified.insert_or_assign(L"uvc", L"yes");
    modified.insert_or_assign(L"second", L"yes");
    modified.insert_or_assign(L"firmware", L"0x3c");
    modified.insert_or_assign(L"fail_next", L"3");
    modified.insert_or_assign(L"vanish", L"yes");
    modified.insert_or_assign(L"open_uvc_handles", L"1");
    modified.insert_or_assign(L"log_entries", L"1");

    for (const bool changed : {false, true}) {
        sim::State state;
        if (changed) {
            Modified(state);
            state.devices[0].firmware[2] = 60;
        }
        ASSERT_TRUE(sim::Save(state));

        const Outcome outcome = Run({L"status"});

        EXPECT_EQ(outcome.exitCode, 0);
        std::map<std::wstring, std::wstring> shown;
        for (const std::wstring& line : Lines(outcome.out)) {
            const std::size_t colon = line.find(L": ");
            ASSERT_NE(colon, std::wstring::npos) << Narrow(line);
            shown[line.substr(0, colon)] = line.substr(colon + 2);
        }
        EXPECT_EQ(shown, changed ? modified : defaults);
    }
}

// ---- Bad arguments -----------------------------------------------------------

const std::vector<Args>& BadArguments() {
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
        {L"plug", L"--fw"},
        {L"plug", L"--fw", L"256"},
        {L"plug", L"--fw", L"-1"},
        {L"plug", L"--fw", L"0x"},
        {L"plug", L"--fw", L"nine"},
        {L"plug", L"--fw", L"1", L"--fw", L"2"},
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
        {L"vanish", L"1"},
        {L"log", L"--all"},
        {L"log", L"--clear", L"--clear"},
        {L"reset", L"--hard"},
    };
    return args;
}

TEST_F(DevsimCommandTest, BadArgumentsPrintTheUsageAndChangeNothing) {
    sim::State start;
    Modified(start);
    ASSERT_TRUE(sim::Save(start));

    for (const Args& args : BadArguments()) {
        SCOPED_TRACE(Narrow(Joined(args)));

        const Outcome outcome = Run(args);

        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, L"");
        const std::vector<std::wstring> lines = Lines(outcome.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), sim::kDevsimUsageLine);
        EXPECT_TRUE(outcome.changes.empty());
        EXPECT_TRUE(sim::Load() == start);
    }
}

// ---- The real program ----------------------------------------------------------

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~OwnedHandle() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// Runs devsim.exe from the test program's folder with its output discarded;
// its exit code, or -1 if it did not run.
int RunDevsimExe(const std::wstring& arguments) {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(::GetModuleFileNameW(nullptr, folder.data(), static_cast<DWORD>(folder.size())));
    folder.resize(folder.find_last_of(L"\\/") + 1);
    std::wstring commandLine = L"\"" + folder + L"devsim.exe\" " + arguments;

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    const OwnedHandle nul(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                        nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.Get();
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process)) {
        return -1;
    }
    const OwnedHandle processHandle(process.hProcess);
    const OwnedHandle threadHandle(process.hThread);
    if (::WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 99);
        return -1;
    }
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    return static_cast<int>(exitCode);
}

TEST_F(DevsimCommandTest, DevsimExeWorksOnTheSameStateFile) {
    EXPECT_EQ(RunDevsimExe(L"set 0x12 7"), 0);
    EXPECT_EQ(sim::Load().devices[0].buttonMode[0], 7);
    EXPECT_EQ(RunDevsimExe(L"plug --uvc"), 0);
    EXPECT_TRUE(sim::Load().uvc);
    EXPECT_EQ(RunDevsimExe(L"set 0x12 256"), 2);
}

}  // namespace
