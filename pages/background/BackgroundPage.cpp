#include "pages/background/BackgroundPage.h"

#include <cstdint>
#include <string>

#include "device/DeviceSessions.h"
#include "device/portable/Registers.h"
#include "device/SessionHost.h"
#include "framework/Gdi.h"
#include "framework/LabelLines.h"
#include "pages/common/ComponentBox.h"
#include "pages/common/Swatch.h"
#include "res/resource.h"
#include "settings/SettingsBlocks.h"

RGBSET_Page* g_pBackgroundPage = nullptr;

namespace {

using pages::ValueOf;

// The swatch's shift to the right of the B box, as a part of the box's left
// edge; it fixes the swatch's place on this page, clear of the box.
constexpr double kSwatchDivisor = 4.0;

}  // namespace

std::span<const int> RGBSET_Page::DeviceControlIds() {
    static constexpr int kIds[] = {IDC_RADIO_FOLLOW, IDC_RADIO_ALWAYS_ON, IDC_EDIT_R,    IDC_EDIT_G,
                                   IDC_EDIT_B,       IDC_BUTTON_READ,     IDC_BUTTON_SET};
    return kIds;
}

RGBSET_Page::RGBSET_Page() : CDialogEx(IDD_BACKGROUND_PAGE) {
    g_pBackgroundPage = this;
}

RGBSET_Page::~RGBSET_Page() {
    DestroyWindow();
    if (g_pBackgroundPage == this) {
        g_pBackgroundPage = nullptr;
    }
}

BEGIN_MESSAGE_MAP(RGBSET_Page)
ON_BN_CLICKED(IDC_BUTTON_SET, OnBnClickedSet)
ON_BN_CLICKED(IDC_BUTTON_READ, OnBnClickedRead)
ON_EN_KILLFOCUS(IDC_EDIT_R, OnEnKillfocusR)
ON_EN_KILLFOCUS(IDC_EDIT_G, OnEnKillfocusG)
ON_EN_KILLFOCUS(IDC_EDIT_B, OnEnKillfocusB)
ON_WM_PAINT()
END_MESSAGE_MAP()

void RGBSET_Page::DoDataExchange(fw::CDataExchange& dx) {
    fw::DDX_Control(dx, IDC_EDIT_R, m_editR);
    fw::DDX_Control(dx, IDC_EDIT_G, m_editG);
    fw::DDX_Control(dx, IDC_EDIT_B, m_editB);
    fw::DDX_Control(dx, IDC_RADIO_FOLLOW, m_radioFollow);
    fw::DDX_Control(dx, IDC_RADIO_ALWAYS_ON, m_radioAlwaysOn);
    fw::DDX_Control(dx, IDC_BUTTON_READ, m_btnRead);
    fw::DDX_Control(dx, IDC_BUTTON_SET, m_btnSet);
    // Runs once, while the window is created: the device's defaults, black.
    m_radioFollow.SetCheck(BST_CHECKED);
    ResetDisplays();
}

BOOL RGBSET_Page::OnInitDialog() {
    const fw::CWnd* boxes[] = {&m_editR, &m_editG, &m_editB};
    pages::MakeRoomForThreeDigits(boxes);
    // The two notes wrap into more lines than their boxes hold at the
    // font's own line spacing.
    fw::FitLabelLinesOf(m_hWnd);
    return TRUE;
}

void RGBSET_Page::ResetDisplays() {
    for (const fw::CEdit* edit : {&m_editR, &m_editG, &m_editB}) {
        edit->SetWindowText(L"0");
    }
    Invalidate(false);
}

void RGBSET_Page::OnBnClickedSet() {
    Invalidate(false);  // the swatch follows the texts that are sent
    const device::BackgroundMode mode = m_radioFollow.IsChecked() ? device::BackgroundMode::FollowChromaKey
                                                                  : device::BackgroundMode::AlwaysOn;
    const settings::Rgb typed{ValueOf(m_editR), ValueOf(m_editG), ValueOf(m_editB)};
    // The session's own text ("Write ok", "Write failed", "Device not found")
    // is the whole report; the swatch shows what is sent during the wait.
    const device::DeviceWait wait(device::LastResult::Cleared);
    WriteBackgroundSettings(settings::BackgroundRegister(settings::BackgroundFromTypedRgb(mode, typed)));
}

void RGBSET_Page::OnBnClickedRead() {
    const device::DeviceWait wait(device::LastResult::Cleared);  // the read reports on every path
    device::BackgroundSettings record{};
    if (ReadBackgroundSettings(record) != kSessionDone) {
        return;  // no device or a failed read: no data, so the page stays as it was
    }
    ShowBackgroundSettings(record);
}

void RGBSET_Page::ShowBackgroundSettings(const device::BackgroundSettings& record) {
    const settings::BackgroundColour background = settings::BackgroundFromRegister(record);
    const bool follow =
        settings::BackgroundModeShown(background.mode) == device::BackgroundMode::FollowChromaKey;
    m_radioFollow.SetCheck(follow ? BST_CHECKED : BST_UNCHECKED);
    m_radioAlwaysOn.SetCheck(follow ? BST_UNCHECKED : BST_CHECKED);
    const settings::Rgb colour = settings::ShownRgb(background);
    m_editR.SetWindowInt(colour.r);
    m_editG.SetWindowInt(colour.g);
    m_editB.SetWindowInt(colour.b);
    Invalidate(false);
}

void RGBSET_Page::ApplyFocusLoss(const fw::CEdit& edit) {
    // Unlike the chroma key page, the empty text becomes "0" too.
    pages::ApplyFocusLoss(edit, settings::EmptyText::Zero);
    Invalidate(false);
}

void RGBSET_Page::OnPaint() {
    fw::CPaintDC dc(m_hWnd);
    DrawColourPreview(dc.GetSafeHdc());
}

void RGBSET_Page::DrawColourPreview(HDC dc) const {
    const COLORREF colour =
        RGB(pages::ComponentOf(m_editR), pages::ComponentOf(m_editG), pages::ComponentOf(m_editB));
    pages::PaintSwatch(dc, pages::SwatchFrame(m_editB.GetRectIn(m_hWnd), kSwatchDivisor), colour);
}
