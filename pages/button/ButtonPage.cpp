#include "pages/button/ButtonPage.h"

#include "device/DeviceSessions.h"
#include "device/portable/Registers.h"
#include "device/ResultMessages.h"
#include "device/SessionHost.h"
#include "framework/Gdi.h"
#include "res/resource.h"
#include "settings/SettingsBlocks.h"

BtnSet_Page* g_pButtonPage = nullptr;

BtnSet_Page::BtnSet_Page() : CDialogEx(IDD_BUTTON_PAGE) {
    g_pButtonPage = this;
}

BtnSet_Page::~BtnSet_Page() {
    DestroyWindow();
    if (g_pButtonPage == this) {
        g_pButtonPage = nullptr;
    }
}

std::span<const int> BtnSet_Page::DeviceControlIds() {
    static constexpr int kIds[] = {IDC_BUTTON_READ, IDC_BUTTON_SET, IDC_RADIO_NORMAL, IDC_RADIO_LOOPBACK};
    return kIds;
}

BEGIN_MESSAGE_MAP(BtnSet_Page)
ON_BN_CLICKED(IDC_BUTTON_SET, OnBnClickedSet)
ON_BN_CLICKED(IDC_BUTTON_READ, OnBnClickedRead)
ON_WM_PAINT()
END_MESSAGE_MAP()

void BtnSet_Page::DoDataExchange(fw::CDataExchange& dx) {
    fw::DDX_Control(dx, IDC_RADIO_NORMAL, m_radioNormal);
    fw::DDX_Control(dx, IDC_RADIO_LOOPBACK, m_radioLoopback);
    fw::DDX_Control(dx, IDC_BUTTON_READ, m_btnRead);
    fw::DDX_Control(dx, IDC_BUTTON_SET, m_btnSet);
    // Runs once, while the window is created: the device's own default.
    m_radioNormal.SetCheck(BST_CHECKED);
}

void BtnSet_Page::OnBnClickedSet() {
    if (!m_radioNormal.IsChecked() && !m_radioLoopback.IsChecked()) {
        return;  // nothing to send, and the Result box keeps what it shows
    }
    const device::DeviceWait wait(device::LastResult::Cleared);  // each write reports
    int outcome = 0;
    if (m_radioNormal.IsChecked()) {
        outcome = WriteButtonMode(device::ButtonMode::Normal);
    }
    if (m_radioLoopback.IsChecked()) {
        outcome = WriteButtonMode(device::ButtonMode::Loopback);
    }
    // Otherwise the session's own "Device not found" or "Write failed" stands.
    if (outcome == kSessionDone) {
        device::ReportResult(device::kWriteOkText);
    }
}

void BtnSet_Page::OnBnClickedRead() {
    // The Result box keeps its text: without a device the warning comes up
    // over it before the box changes. A "Read ok" repeated flashes instead.
    const device::DeviceWait wait(device::LastResult::Kept);
    const int mode = ReadButtonMode();
    if (mode == kReadFailed) {
        return;  // no data: the page stays as it was, with the session's "Read failed"
    }
    // No device at all shows the default too.
    ShowButtonMode(mode);
    if (mode != kDeviceNotFound) {
        device::ReportResult(device::kReadOkText);
    }
}

void BtnSet_Page::ShowButtonMode(int mode) {
    const bool loopback = settings::ButtonModeShown(mode) == device::ButtonMode::Loopback;
    m_radioLoopback.SetCheck(loopback ? BST_CHECKED : BST_UNCHECKED);
    m_radioNormal.SetCheck(loopback ? BST_UNCHECKED : BST_CHECKED);
}

void BtnSet_Page::OnPaint() {
    // The controls draw themselves; the page only validates its area.
    fw::CPaintDC dc(m_hWnd);
}
