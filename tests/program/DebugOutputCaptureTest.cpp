// The debug-output capture keeps what the program writes and nothing the test
// framework writes: on Windows gtest copies each failed assertion's message
// to the debug output, and a check that counts the tool's lines must not
// count a failure's message, which quotes them, among them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "DebugOutputCapture.h"

namespace testing_support {
namespace {

TEST(DebugOutputCapture, KeepsTheProgramsLinesAndNoFailedAssertionsMessage) {
    const DebugOutputCapture capture(DebugOutputCapture::Lines::WithDeviceTrace);
    ::OutputDebugStringW(L"QRT48: SCSI search: 1 device, the list was a plain list\n");

    // A failed assertion's report as the result printer in use gets it, given
    // to it here rather than made by a failing check, which would fail this
    // test. Its message quotes the line above, as a failing count's message
    // would. What the printer prints is kept off the run's output, and shows
    // that it did report.
    const ::testing::TestPartResult failure(::testing::TestPartResult::kNonFatalFailure, __FILE__, __LINE__,
                                            "QRT48: SCSI search: 1 device, the list was a plain list");
    ::testing::internal::CaptureStdout();
    ResultPrinter().OnTestPartResult(failure);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("QRT48: SCSI search: 1 device"), std::string::npos) << printed;

    EXPECT_EQ(capture.TextsWith(L"QRT48: SCSI search: 1 device").size(), 1u) << capture.AllText();
    EXPECT_EQ(capture.Texts().size(), 1u) << capture.AllText();
}

}  // namespace
}  // namespace testing_support
