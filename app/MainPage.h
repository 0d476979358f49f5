// Main_page, the main settings window: a tab control with the three pages,
// the Result box through which every operation reports, and the FW Version
// box. Its parts that follow the device, wait for it, and keep the settings
// files and the key preview are MainPage*.cpp too.
#pragma once

#include <windows.h>
#include <dbt.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "device/SessionHost.h"
#include "framework/BlockingWork.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "pages/background/BackgroundPage.h"
#include "pages/button/ButtonPage.h"
#include "pages/chroma/ChromaPage.h"

class KeyPreviewDlg;

// The device sessions' host: they report into its boxes.
class Main_page : public fw::CDialogEx, private device::SessionHost {
public:
    Main_page();
    ~Main_page() override;

    void SetResultText(const std::wstring& text) const { m_editResult.SetWindowText(text); }
    void SetFirmwareVersionText(const std::wstring& text) const { m_editFwVersion.SetWindowText(text); }

    // Applies a firmware read's result to the device-dependent controls.
    void UpdateDeviceControls(int version);
    void SetDeviceControlsEnabled(bool enable);

    // The page of tab `index` (0 chroma key, 1 button settings, 2 background colour).
    fw::CDialogEx* Page(int index) const {
        return index >= 0 && index < static_cast<int>(m_pPages.size()) ? m_pPages[index] : nullptr;
    }

    fw::CTabCtrl m_tabCtrl;
    CQuorvinDlg m_pageChroma;
    BtnSet_Page m_pageButton;
    RGBSET_Page m_pageBackground;
    std::array<fw::CDialogEx*, 3> m_pPages{};
    fw::CEdit m_editResult;
    HDEVNOTIFY m_hDevNotify = nullptr;
    fw::CEdit m_editFwVersion;
    // The key preview, from the system menu (MainPageKeyPreview.cpp); made at
    // its first opening.
    std::unique_ptr<KeyPreviewDlg> m_pKeyPreview;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}  // Enter never closes the window
    DECLARE_MESSAGE_MAP()

private:
    // The steps of OnInitDialog, in its order.
    void CreatePages();
    void PlacePagesAtStart();
    void RegisterForDeviceChanges();

    void OnTcnSelchangeTab(NMHDR* header, LRESULT* result);
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    void OnDeviceArrival();
    void OnDeviceRemoval();
    void OnDestroy();
    void OnSysCommand(UINT command, LPARAM position);

    // Settings files, from the system menu (MainPageSettingsFiles.cpp)
    void AddSettingsFileItems();
    void EnableSettingsFileItems(bool enable);
    void OnSaveSettings();
    void OnLoadSettings();
    void ShowSettingsFileProblem(const std::wstring& caption, const std::string& problem);

    // The key preview, from the system menu (MainPageKeyPreview.cpp)
    void AddKeyPreviewItem();
    void OnKeyPreview();

    int m_nFirmwareVersion = -1;  // from the last firmware read: what a saved file records
    // The Save and Load items' state: a WM_SYSCOMMAND can come from anywhere
    // (another program may post one), so their handlers obey it too.
    bool m_bSettingsFilesEnabled = false;
    bool m_bSettingsFileOpen = false;  // a Save or Load is under way (its dialog or message may be up)
    // device::SessionHost
    void ReportResult(const std::wstring& text) override;
    void ShowFirmwareVersion(const std::wstring& text) override { SetFirmwareVersionText(text); }
    void ShowWarning(const std::wstring& text, const std::wstring& caption) override;

    // Waiting for the device (MainPageWait.cpp): the window's one thread blocks
    // meanwhile, so what the user is to see is set up before, and what the
    // wait ends with is made to show as new.
    void WaitBegins(bool resultFollows) override;
    void WaitEnds() override;
    void FlashResult();
    void OnTimer(UINT_PTR id);
    HBRUSH OnCtlColorStatic(HDC dc, HWND control);
    // A message box of the window's, with the arrow while it is up when it
    // comes in the middle of a wait.
    void ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption) const;
    std::optional<fw::WaitCursor> m_waitCursor;  // while a wait lasts
    std::wstring m_resultBeforeWait;
    bool m_resultFlashing = false;
};

// The one main window, while it exists. The pages and the sessions report
// through device::SessionHost, which the window provides; this pointer is how
// the rest of the program reaches the window itself.
extern Main_page* g_pMainPage;
