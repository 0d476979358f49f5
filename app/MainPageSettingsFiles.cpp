// The main window's "Save settings..." and "Load settings...": the device's
// three blocks to a settings file and back, through the same sessions as the
// pages' Read and Set.
#include <string>

#include "app/MainPage.h"
#include "app/SettingsFileDialog.h"
#include "device/SettingsTransfer.h"
#include "framework/FileRead.h"
#include "framework/FileReplace.h"
#include "framework/Utf8ToWide.h"
#include "res/resource.h"
#include "settings/SettingsBlocks.h"
#include "settings/SettingsProfile.h"
#include "settings/WideToUtf8.h"

void Main_page::AddSettingsFileItems() {
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING, IDM_SAVE_SETTINGS, L"Save settings...");
        ::AppendMenuW(menu, MF_STRING, IDM_LOAD_SETTINGS, L"Load settings...");
    }
}

// Like the device controls: usable only with a device of firmware 0x0a or later.
void Main_page::EnableSettingsFileItems(bool enable) {
    m_bSettingsFilesEnabled = enable;
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
        const UINT state = MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED);
        ::EnableMenuItem(menu, IDM_SAVE_SETTINGS, state);
        ::EnableMenuItem(menu, IDM_LOAD_SETTINGS, state);
    }
}

void Main_page::ShowSettingsFileProblem(const std::wstring& caption, const std::string& problem) {
    ShowMessage(m_hWnd, fw::WideFromUtf8(problem), caption);
}

void Main_page::OnSaveSettings() {
    const std::optional<std::wstring> path = app::ChooseSettingsFile(m_hWnd, app::SettingsFileDialog::Save);
    if (!path || !m_bSettingsFilesEnabled) {  // cancelled, or the device went while the dialog was up
        return;
    }
    // From here one wait, which ends with "Settings saved" or a failure's own
    // report; the window is painted where the dialog was before it starts.
    const device::DeviceWait wait(device::LastResult::Cleared);
    // Each read reports as the pages' Read does; the first that fails ends
    // the save with its report in the Result box and no file written.
    device::SettingsRegisters registers;
    if (!device::ReadSettingsBlocks(registers).AllTransferred()) {
        return;
    }
    const settings::SettingsProfile profile =
        settings::ProfileFromRegisters(static_cast<std::uint8_t>(m_nFirmwareVersion), registers);
    const fw::FileReplaceFailure failure = fw::WriteFileReplacing(*path, settings::ProfileText(profile));
    if (failure.Failed()) {
        SetResultText(L"Save failed");
        ShowSettingsFileProblem(L"Save settings", settings::PrintableUtf8(*path) + ": " +
                                                      settings::ToUtf8(failure.Description()));
        return;
    }
    SetResultText(L"Settings saved");
}

void Main_page::OnLoadSettings() {
    const std::optional<std::wstring> path = app::ChooseSettingsFile(m_hWnd, app::SettingsFileDialog::Open);
    if (!path || !m_bSettingsFilesEnabled) {  // cancelled, or the device went while the dialog was up
        return;
    }
    // As for a save: one wait, ending with "Settings loaded" or a failure's report.
    const device::DeviceWait wait(device::LastResult::Cleared);
    // Read whole and checked before anything of it is sent.
    const settings::ProfileReadResult read = settings::ReadProfileFile(*path, fw::ReadWholeFile);
    if (!read.profile) {
        SetResultText(L"Load failed");
        ShowSettingsFileProblem(L"Load settings", settings::PrintableUtf8(*path) + ": " + read.error.message +
                                                      "\n\nNothing was sent to the device.");
        return;
    }
    // Block by block; a write that fails leaves its report ("Write failed",
    // "Device not found") and says which blocks the device took before it.
    const device::SettingsRegisters registers = settings::RegistersOf(*read.profile);
    const device::BlocksOutcome written = device::WriteSettingsBlocks(registers);
    if (!written.AllTransferred()) {
        const std::string before = settings::BlockList(written.done, settings::BlockWords);
        ShowSettingsFileProblem(
            L"Load settings",
            "The " + std::string(settings::BlockWords(written.failed)) + " settings were not written; " +
                (before.empty() ? "nothing was written before them" : "written before them: " + before) +
                ".");
        return;
    }

    // What the device now holds, shown as the pages' Read shows it.
    m_pageChroma.ShowChromaKey(registers.chromaKey);
    m_pageButton.ShowButtonMode(registers.buttonMode);
    m_pageBackground.ShowBackgroundSettings(registers.background);
    SetResultText(L"Settings loaded");
}
