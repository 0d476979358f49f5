// Entry point of the in-process tests: one emulated device state file for the
// run, session pauses shortened, common controls registered as the program
// does, and the test framework's own debug output kept apart from the program's.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "DebugOutputCapture.h"
#include "device/SessionWait.h"
#include "harness/ProcessFiles.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A failed assertion's message is never one of the program's debug-output lines.
    testing_support::MarkTheResultPrintersOutput();

    const std::wstring statePath = testing_support::TempStatePath(L"test");
    ::SetEnvironmentVariableW(L"QRT48_SIM_STATE", statePath.c_str());
    device::SetSessionWaitScale(0);

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    const int result = RUN_ALL_TESTS();
    ::DeleteFileW(statePath.c_str());
    return result;
}
