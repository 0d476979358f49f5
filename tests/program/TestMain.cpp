// Entry point of the in-process tests: one emulated device state file for the
// run, session pauses shortened, common controls registered as the program does.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "device/SessionWait.h"

namespace {

std::wstring TempStatePath() {
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder) + L"qrt48_test_state_" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    const std::wstring statePath = TempStatePath();
    ::SetEnvironmentVariableW(L"QRT48_SIM_STATE", statePath.c_str());
    device::SetSessionWaitScale(0);

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    const int result = RUN_ALL_TESTS();
    ::DeleteFileW(statePath.c_str());
    return result;
}
