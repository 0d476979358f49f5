// The process runner that every test of a started program relies on: a
// program that gives no exit code of its own says why, so that a failed
// run explains itself instead of showing an exit code of 0xFFFFFFFF.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestSupport.h"
#include "framework/SystemMessage.h"
#include "harness/ChildProcess.h"
#include "settings/WideToUtf8.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

struct NotStartedCase : named_cases::NamedCase {
    const wchar_t* exe;   // in the test program's folder
    bool noTempFolder;    // TMP and TEMP name a folder that is not there
    const char* failure;  // the start of ChildProcess::Failure
    DWORD error;          // the error whose system text it gives
};

class NotStarted : public ::testing::TestWithParam<NotStartedCase> {};

TEST_P(NotStarted, SaysWhy) {
    const NotStartedCase& c = GetParam();
    const std::wstring missing = ExeFolder() + L"\\no such folder";
    std::optional<ScopedEnvironmentVariable> tmp;
    std::optional<ScopedEnvironmentVariable> temp;
    if (c.noTempFolder) {
        tmp.emplace(L"TMP", missing.c_str());
        temp.emplace(L"TEMP", missing.c_str());
    }
    const ProcessRun run = RunProcess({.exe = ExeFolder() + L"\\" + c.exe,
                                       .arguments = L"--version",
                                       .out = Output::Captured,
                                       .err = Output::Captured},
                                      30000);
    EXPECT_EQ(run.exitCode, kNoExitCode);
    EXPECT_EQ(run.failure.rfind(c.failure, 0), 0u) << run.failure;
    EXPECT_NE(run.failure.find(settings::ToUtf8(fw::SystemMessage(c.error)) + " (error " +
                               std::to_string(c.error) + ")"),
              std::string::npos)
        << run.failure;
    EXPECT_EQ(run.out, "") << "it ran";
    // What a test of its exit code prints.
    const ::testing::AssertionResult exited = ExitedWith(run, 0);
    EXPECT_FALSE(exited);
    EXPECT_NE(std::string(exited.message()).find(run.failure), std::string::npos) << exited.message();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Starts, NotStarted, ::testing::Values(
    NotStartedCase{"a_program_that_is_not_there", L"no such program.exe", false,
                   "not started: CreateProcessW failed: ", ERROR_FILE_NOT_FOUND},
    // It would run with nowhere to write, and its exit code would say so.
    NotStartedCase{"output_in_a_temp_folder_that_is_not_there", L"qrt48ctl.exe", true,
                   "not started: its standard output could not be made: GetTempFileNameW failed: ",
                   ERROR_DIRECTORY}
), named_cases::CaseName());
// clang-format on

// The tool runs until it is closed: its time-out ends it.
TEST(ChildProcessTimeOut, TheRunSaysItWasTerminatedAndAfterHowLong) {
    SetDevice();
    const DWORD timeoutMs = 300;
    const ProcessRun run = RunProcess({.exe = ExeFolder() + L"\\QRT48Settings.exe"}, timeoutMs);
    EXPECT_EQ(run.exitCode, kNoExitCode);
    const std::string because = "it had not ended within its time-out of 300 ms: terminated ";
    ASSERT_EQ(run.failure.rfind(because, 0), 0u) << run.failure;
    const std::string after = run.failure.substr(because.size());
    EXPECT_GE(std::stoul(after), timeoutMs) << run.failure;
    EXPECT_NE(after.find(" ms after its start"), std::string::npos) << run.failure;
    EXPECT_NE(std::string(ExitedWith(run, 0).message()).find(run.failure), std::string::npos);
}

}  // namespace
