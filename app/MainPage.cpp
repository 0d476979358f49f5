#include "app/MainPage.h"

// The system's USB device interface class, defined here rather than taken
// from a library.
#include <initguid.h>
#include <usbiodef.h>

#include <span>

#include "app/keypreview/KeyPreviewDlg.h"
#include "device/DeviceSessions.h"
#include "res/ProductVersion.h"
#include "res/resource.h"
#include "settings/FirmwareGate.h"

Main_page* g_pMainPage = nullptr;

namespace {

constexpr wchar_t kWindowTitle[] = L"" QRT48_WINDOW_TITLE;
constexpr const wchar_t* kTabTexts[] = {L"  Chroma Key Settings  ", L"  Button Settings  ",
                                        L"  Background Color Settings  "};

void EnableControls(const fw::CDialogEx* page, std::span<const int> ids, bool enable) {
    if (page == nullptr || page->GetSafeHwnd() == nullptr) {
        return;
    }
    for (int id : ids) {
        if (HWND item = page->GetDlgItem(id)) {
            ::EnableWindow(item, enable ? TRUE : FALSE);
        }
    }
}

}  // namespace

Main_page::Main_page() : CDialogEx(IDD_MAIN_PAGE) {
    g_pMainPage = this;
    device::SetSessionHost(this);
}

Main_page::~Main_page() {
    DestroyWindow();
    if (g_pMainPage == this) {
        g_pMainPage = nullptr;  // a later window (or none) must never reach a destroyed one
    }
    if (device::GetSessionHost() == this) {
        device::SetSessionHost(nullptr);
    }
}

// The warning is owned by the chroma key page, so it comes up over the tool.
void Main_page::ShowWarning(const std::wstring& text, const std::wstring& caption) {
    ShowMessage(g_pChromaPage != nullptr ? g_pChromaPage->GetSafeHwnd() : nullptr, text, caption);
}

BEGIN_MESSAGE_MAP(Main_page)
ON_NOTIFY(TCN_SELCHANGE, IDC_TAB_PAGES, OnTcnSelchangeTab)
ON_WM_DEVICECHANGE()
ON_WM_DESTROY()
ON_WM_SYSCOMMAND()
ON_WM_TIMER()
ON_WM_CTLCOLORSTATIC()
END_MESSAGE_MAP()

BOOL Main_page::OnInitDialog() {
    CreatePages();
    PlacePagesAtStart();
    m_editResult.Attach(GetDlgItem(IDC_EDIT_RESULT));
    m_editFwVersion.Attach(GetDlgItem(IDC_EDIT_FW_VERSION));
    RegisterForDeviceChanges();
    AddSettingsFileItems();
    AddKeyPreviewItem();
    UpdateDeviceControls(ReadFirmwareVersion());
    SetWindowText(kWindowTitle);
    return TRUE;
}

void Main_page::CreatePages() {
    m_tabCtrl.Attach(GetDlgItem(IDC_TAB_PAGES));
    for (int i = 0; i < static_cast<int>(std::size(kTabTexts)); ++i) {
        m_tabCtrl.InsertItem(i, kTabTexts[i]);
    }
    HWND tab = m_tabCtrl.GetSafeHwnd();
    m_pageChroma.Create(tab);
    m_pageButton.Create(tab);
    m_pageBackground.Create(tab);
    m_pPages = {&m_pageChroma, &m_pageButton, &m_pageBackground};
}

void Main_page::PlacePagesAtStart() {
    // Until the first tab change the pages start at the tab's client height
    // over 13.1 below its top. That is the window's layout at start, pinned in
    // pixels by its tests; the first tab change replaces it with the
    // item-based one.
    const RECT client = m_tabCtrl.GetClientRect();
    const int y = static_cast<int>(client.bottom / 13.1 + client.top);
    for (fw::CDialogEx* page : m_pPages) {
        page->MoveWindow(client.left, y, client.right - client.left, client.bottom - y, true);
    }
    m_pageChroma.ShowWindow(SW_SHOW);
    m_pageButton.ShowWindow(SW_HIDE);
    m_pageBackground.ShowWindow(SW_HIDE);
}

// Arrival and removal of any USB device; OnDeviceChange picks out ours.
void Main_page::RegisterForDeviceChanges() {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
    m_hDevNotify = ::RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void Main_page::UpdateDeviceControls(int version) {
    m_nFirmwareVersion = version;
    if (settings::FirmwareTakesSettings(version)) {
        SetDeviceControlsEnabled(true);
        return;
    }
    SetDeviceControlsEnabled(false);
    if (g_pBackgroundPage != nullptr) {
        g_pBackgroundPage->ResetDisplays();
    }
    if (version >= 1) {
        SetResultText(settings::kFirmwareWrongText);
    }
}

void Main_page::SetDeviceControlsEnabled(bool enable) {
    // Page by page, but the chroma key page's buttons come before the button
    // page's controls and its range controls after them.
    EnableControls(g_pChromaPage, CQuorvinDlg::DeviceButtonIds(), enable);
    EnableControls(g_pButtonPage, BtnSet_Page::DeviceControlIds(), enable);
    EnableControls(g_pChromaPage, CQuorvinDlg::DeviceRangeIds(), enable);
    EnableControls(g_pBackgroundPage, RGBSET_Page::DeviceControlIds(), enable);
    EnableSettingsFileItems(enable);
    if (m_pKeyPreview) {
        m_pKeyPreview->FollowPageEnabled();
    }
}

void Main_page::OnTcnSelchangeTab(NMHDR* /*header*/, LRESULT* result) {
    *result = 0;
    const RECT item = m_tabCtrl.GetItemRect(0);
    const RECT client = m_tabCtrl.GetClientRect();
    const int x = item.left;
    const int y = item.bottom + 1;
    const int width = client.right - item.left - 3;
    const int height = client.bottom - item.bottom - 3;
    for (fw::CDialogEx* page : m_pPages) {
        page->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_HIDEWINDOW);
    }
    const int selected = m_tabCtrl.GetCurSel();
    if (fw::CDialogEx* page = Page(selected)) {
        page->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
}

void Main_page::OnSysCommand(UINT command, LPARAM /*position*/) {
    const UINT item = command & 0xFFF0u;
    if (item == IDM_KEY_PREVIEW) {
        OnKeyPreview();
        return;
    }
    if (item != IDM_SAVE_SETTINGS && item != IDM_LOAD_SETTINGS) {
        Default();
        return;
    }
    // A greyed item does nothing, whoever sends its command; and one file at
    // a time: while a file dialog or a message of a Save or Load is up, its
    // modal loop would run a second one inside the first.
    if (!m_bSettingsFilesEnabled || m_bSettingsFileOpen) {
        return;
    }
    m_bSettingsFileOpen = true;
    struct Done {
        bool& open;
        ~Done() { open = false; }
    } done{m_bSettingsFileOpen};
    if (item == IDM_SAVE_SETTINGS) {
        OnSaveSettings();
    } else {
        OnLoadSettings();
    }
}

void Main_page::OnDestroy() {
    if (m_hDevNotify != nullptr) {
        ::UnregisterDeviceNotification(m_hDevNotify);
        m_hDevNotify = nullptr;
    }
}
