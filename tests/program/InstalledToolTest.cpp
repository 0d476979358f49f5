// The tool as its installer package installs it. scripts/check-installer.sh
// installs the package into a scratch Wine prefix and runs these tests there,
// with QRT48_INSTALLED_TOOL naming the installed program and
// QRT48_INSTALLED_SHORTCUT its Start menu shortcut; without them they are
// skipped.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "device/ResultMessages.h"
#include "framework/ComPtr.h"
#include "framework/ScopedCom.h"
#include "res/ProductVersion.h"
#include "res/resource.h"
#include "harness/ChildProcess.h"

using namespace testing_support;

namespace {

constexpr wchar_t kWindowTitle[] = L"" QRT48_WINDOW_TITLE;
constexpr const wchar_t* kVendorLibraries[] = {L"P2pdSCSICommon.dll", L"P2pdUVCCommon.dll"};

std::wstring Variable(const wchar_t* name) {
    std::wstring value(32768, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L'\\'));
}

// The emulated device's libraries beside the installed program while it
// lives, so that the uninstall that follows finds the folder as the package
// left it.
class LibrariesBeside {
public:
    explicit LibrariesBeside(std::wstring folder) : m_folder(std::move(folder)) {
        for (const wchar_t* library : kVendorLibraries) {
            m_copied.push_back(
                ::CopyFileW((ExeFolder() + L"\\" + library).c_str(), Path(library).c_str(), TRUE) != FALSE);
        }
    }
    ~LibrariesBeside() {
        for (std::size_t i = 0; i < m_copied.size(); ++i) {
            if (m_copied[i]) {
                ::DeleteFileW(Path(kVendorLibraries[i]).c_str());
            }
        }
    }
    LibrariesBeside(const LibrariesBeside&) = delete;
    LibrariesBeside& operator=(const LibrariesBeside&) = delete;

    bool AllCopied() const { return m_copied == std::vector<bool>(m_copied.size(), true); }

private:
    std::wstring Path(const wchar_t* library) const { return m_folder + L"\\" + library; }

    std::wstring m_folder;
    std::vector<bool> m_copied;
};

class InstalledTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_tool = Variable(L"QRT48_INSTALLED_TOOL");
        m_shortcut = Variable(L"QRT48_INSTALLED_SHORTCUT");
        if (m_tool.empty() || m_shortcut.empty()) {
            GTEST_SKIP() << "run by scripts/check-installer.sh, which installs the package first";
        }
    }

    std::wstring m_tool;
    std::wstring m_shortcut;
};

TEST_F(InstalledTool, TheStartMenuShortcutOpensTheInstalledProgramInItsFolderWithItsIcon) {
    const fw::ScopedCom com;
    ASSERT_TRUE(com.Succeeded());
    fw::ComPtr<IShellLinkW> link;
    ASSERT_HRESULT_SUCCEEDED(
        ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid()));
    fw::ComPtr<IPersistFile> file;
    ASSERT_HRESULT_SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.PutVoid()));
    ASSERT_HRESULT_SUCCEEDED(file->Load(m_shortcut.c_str(), STGM_READ));

    wchar_t target[MAX_PATH] = {};
    ASSERT_HRESULT_SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH));
    EXPECT_EQ(Lower(target), Lower(m_tool));
    wchar_t folder[MAX_PATH] = {};
    ASSERT_HRESULT_SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH));
    // The program's folder, where it finds its picking cursor (a backslash at
    // its end or not).
    std::wstring workingFolder = folder;
    if (!workingFolder.empty() && workingFolder.back() == L'\\') {
        workingFolder.pop_back();
    }
    EXPECT_EQ(Lower(workingFolder), Lower(FolderOf(m_tool)));

    // No icon of its own: the shell shows the program's, which it carries.
    wchar_t icon[MAX_PATH] = {};
    int index = 0;
    ASSERT_HRESULT_SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &index));
    EXPECT_TRUE(icon[0] == L'\0' || Lower(icon) == Lower(m_tool)) << "the shortcut's icon is another file's";
    EXPECT_GE(::ExtractIconExW(m_tool.c_str(), -1, nullptr, nullptr, 0), 1u) << "the program carries no icon";
}

TEST_F(InstalledTool, StartsFindsTheDeviceAndReadsItsFirmware) {
    SetDevice([](sim::State& state) { state.devices[0].firmware[2] = 0x2c; });
    const std::wstring folder = FolderOf(m_tool);
    const LibrariesBeside libraries(folder);
    ASSERT_TRUE(libraries.AllCopied())
        << "cannot copy the emulated device's libraries beside the installed program";

    // Started as its shortcut starts it.
    const ChildProcess program({.exe = m_tool, .workingFolder = folder});
    ASSERT_TRUE(program.Started()) << program.Failure();
    // The title is set after the start's firmware read.
    HWND window = program.VisibleWindow(kWindowTitle, 30000);
    ASSERT_NE(window, nullptr) << "the installed program's main window did not show";
    EXPECT_EQ(ControlText(window, IDC_EDIT_RESULT), device::kConnectedText);
    EXPECT_EQ(ControlText(window, IDC_EDIT_FW_VERSION), L"0x2c");

    int vendorModules = 0;
    for (const std::wstring& path : ModulePaths(program.Id())) {
        if (Lower(path).find(L"p2pd") != std::wstring::npos) {
            ++vendorModules;
            EXPECT_EQ(Lower(FolderOf(path)), Lower(folder));
        }
    }
    EXPECT_EQ(vendorModules, 1);  // SCSI finds the device; UVC is not needed
}

}  // namespace
