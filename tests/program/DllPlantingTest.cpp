// A vendor library planted in the current directory is never loaded. The real
// program is started from a folder of its own, with the current directory
// set to a folder that holds both vendor libraries, and its loaded modules
// are read while its main window shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "device/ResultMessages.h"
#include "res/ProductVersion.h"
#include "res/resource.h"
#include "harness/ChildProcess.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

constexpr wchar_t kWindowTitle[] = L"" QRT48_WINDOW_TITLE;
constexpr const wchar_t* kVendorLibraries[] = {L"P2pdSCSICommon.dll", L"P2pdUVCCommon.dll"};

void CopyBuilt(const wchar_t* name, const std::wstring& toFolder) {
    ASSERT_TRUE(::CopyFileW((ExeFolder() + L"\\" + name).c_str(), (toFolder + L"\\" + name).c_str(), FALSE))
        << "cannot copy the built file";
}

struct PlantingCase : named_cases::NamedCase {
    bool librariesBesideProgram;
    const wchar_t* result;  // the Result box after the start's firmware read
};

class DllPlanting : public ::testing::TestWithParam<PlantingCase> {};

TEST_P(DllPlanting, TheProgramLoadsVendorLibrariesOnlyFromItsOwnFolder) {
    const PlantingCase& c = GetParam();
    SetDevice();  // attached over SCSI; whichever library copy answers logs to this state
    ASSERT_TRUE(sim::ClearLog());

    const TempFolder root(L"qrt48_planting");
    const std::wstring programFolder = root.Sub(L"program");
    const std::wstring plantedFolder = root.Sub(L"planted");
    CopyBuilt(L"QRT48Settings.exe", programFolder);
    for (const wchar_t* library : kVendorLibraries) {
        CopyBuilt(library, plantedFolder);
        if (c.librariesBesideProgram) {
            CopyBuilt(library, programFolder);
        }
    }

    const ChildProcess program(
        {.exe = programFolder + L"\\QRT48Settings.exe", .workingFolder = plantedFolder});
    ASSERT_TRUE(program.Started()) << program.Failure();
    // The title is set after the start's firmware read, so the libraries have been looked for.
    HWND window = program.VisibleWindow(kWindowTitle, 30000);
    ASSERT_NE(window, nullptr) << "the program's main window did not show";

    const std::vector<std::wstring> modules = ModulePaths(program.Id());
    ASSERT_FALSE(modules.empty()) << "cannot list the program's modules";
    int vendorModules = 0;
    for (const std::wstring& path : modules) {
        const std::wstring lower = Lower(path);
        if (lower.find(L"p2pd") == std::wstring::npos) {
            continue;
        }
        ++vendorModules;
        EXPECT_EQ(lower.rfind(Lower(programFolder) + L"\\", 0), 0u)
            << "vendor library loaded from elsewhere: " << std::string(path.begin(), path.end());
    }
    EXPECT_EQ(vendorModules, c.librariesBesideProgram ? 1 : 0);  // SCSI finds the device; UVC is not needed
    EXPECT_EQ(ControlText(window, IDC_EDIT_RESULT), c.result);
    EXPECT_EQ(sim::Load().log.empty(), !c.librariesBesideProgram);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DllPlanting,
    ::testing::Values(PlantingCase{"PlantedOnly", false, device::kDeviceNotFoundLoudText},
                      PlantingCase{"BesideProgramAndPlanted", true, device::kConnectedText}),
    named_cases::CaseName());

}  // namespace
