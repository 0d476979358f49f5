/*
 * Runs the chroma key page's boxes, trackbars and device buttons. The Y, Cb, Cr boxes hold the
 * state: trackbar moves, focus loss, Read and ranges typed by code end in those boxes, and
 * UpdateGroup then derives R, G, B, the trackbar positions and a repaint from them. Set reads the
 * same boxes and packs them for the register. Tables of member pointers let one routine serve both
 * Bottom and Top. The controls must be attached before any of this runs, so set-up happens in
 * OnInitDialog.
 */
#include "pages/chroma/ChromaPage.h"

#include <cstdint>
#include <string>
#include <vector>

#include "device/DeviceSessions.h"
#include "device/ResultMessages.h"
#include "device/SessionHost.h"
#include "pages/chroma/AboutDlg.h"
#include "pages/common/ComponentBox.h"
#include "res/resource.h"
#include "settings/ColourConversion.h"

CQuorvinDlg* g_pChromaPage = nullptr;

namespace {

constexpr int kTrackbarMin = 0;
constexpr int kTrackbarMax = 255;

using pages::ValueOf;

}  // namespace

// The Reference has no trackbars. Its null slider members must never be applied, so UpdateGroup
// and ApplyFocusLoss may be given only Bottom or Top.
const CQuorvinDlg::GroupControls CQuorvinDlg::kReferenceGroup = {
    {&CQuorvinDlg::m_editRefY, &CQuorvinDlg::m_editRefCb, &CQuorvinDlg::m_editRefCr},
    {&CQuorvinDlg::m_editRefR, &CQuorvinDlg::m_editRefG, &CQuorvinDlg::m_editRefB},
    {nullptr, nullptr, nullptr},
};

// The same index means the same component in the boxes and the trackbars; OnHScroll and
// ApplyFocusLoss pair them by it.
const CQuorvinDlg::GroupControls CQuorvinDlg::kBottomGroup = {
    {&CQuorvinDlg::m_editBottomY, &CQuorvinDlg::m_editBottomCb, &CQuorvinDlg::m_editBottomCr},
    {&CQuorvinDlg::m_editBottomR, &CQuorvinDlg::m_editBottomG, &CQuorvinDlg::m_editBottomB},
    {&CQuorvinDlg::m_sliderBottomY, &CQuorvinDlg::m_sliderBottomCb, &CQuorvinDlg::m_sliderBottomCr},
};

const CQuorvinDlg::GroupControls CQuorvinDlg::kTopGroup = {
    {&CQuorvinDlg::m_editTopY, &CQuorvinDlg::m_editTopCb, &CQuorvinDlg::m_editTopCr},
    {&CQuorvinDlg::m_editTopR, &CQuorvinDlg::m_editTopG, &CQuorvinDlg::m_editTopB},
    {&CQuorvinDlg::m_sliderTopY, &CQuorvinDlg::m_sliderTopCb, &CQuorvinDlg::m_sliderTopCr},
};

// The texts the page shows when it is created, in the order a reset writes
// them: zeros, except the Bottom and Top G boxes, which start at the G of the
// all-zero Y, Cb, Cr.
const CQuorvinDlg::InitialText CQuorvinDlg::kInitialTexts[] = {
    {&CQuorvinDlg::m_editRefR, L"0"},     {&CQuorvinDlg::m_editRefG, L"0"},
    {&CQuorvinDlg::m_editRefB, L"0"},     {&CQuorvinDlg::m_editRefY, L"0"},
    {&CQuorvinDlg::m_editRefCb, L"0"},    {&CQuorvinDlg::m_editRefCr, L"0"},
    {&CQuorvinDlg::m_editBottomR, L"0"},  {&CQuorvinDlg::m_editBottomG, L"77"},
    {&CQuorvinDlg::m_editBottomB, L"0"},  {&CQuorvinDlg::m_editTopR, L"0"},
    {&CQuorvinDlg::m_editTopG, L"77"},    {&CQuorvinDlg::m_editTopB, L"0"},
    {&CQuorvinDlg::m_editTopY, L"0"},     {&CQuorvinDlg::m_editTopCb, L"0"},
    {&CQuorvinDlg::m_editTopCr, L"0"},    {&CQuorvinDlg::m_editBottomY, L"0"},
    {&CQuorvinDlg::m_editBottomCb, L"0"}, {&CQuorvinDlg::m_editBottomCr, L"0"},
};

std::span<const int> CQuorvinDlg::DeviceButtonIds() {
    // Static storage keeps the returned span valid after the call.
    static constexpr int kIds[] = {IDC_BUTTON_PEN, IDC_BUTTON_READ, IDC_BUTTON_SET};
    return kIds;
}

std::span<const int> CQuorvinDlg::DeviceRangeIds() {
    static constexpr int kIds[] = {
        IDC_SLIDER_BOTTOM_Y, IDC_SLIDER_BOTTOM_CB, IDC_SLIDER_BOTTOM_CR, IDC_SLIDER_TOP_Y,
        IDC_SLIDER_TOP_CB,   IDC_SLIDER_TOP_CR,    IDC_EDIT_TOP_Y,       IDC_EDIT_TOP_CB,
        IDC_EDIT_TOP_CR,     IDC_EDIT_BOTTOM_Y,    IDC_EDIT_BOTTOM_CB,   IDC_EDIT_BOTTOM_CR,
    };
    return kIds;
}

// Asks the windows themselves instead of keeping a flag, so it follows whoever enabled them; a
// single disabled control makes the answer false.
bool CQuorvinDlg::RangeControlsEnabled() const {
    for (const int id : DeviceRangeIds()) {
        if (!::IsWindowEnabled(GetDlgItem(id))) {
            return false;
        }
    }
    return true;
}

CQuorvinDlg::CQuorvinDlg() : CDialogEx(IDD_QUORVIN_DIALOG) {
    m_hIcon = ::LoadIconW(fw::ResourceInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    g_pChromaPage = this;
}

CQuorvinDlg::~CQuorvinDlg() {
    // Destroys the window while the members still exist, since handlers such as OnDestroy can run
    // on them during it.
    DestroyWindow();
    // Only the page the pointer names clears it, so an older page going away does not unregister a
    // newer one.
    if (g_pChromaPage == this) {
        g_pChromaPage = nullptr;
    }
}

BEGIN_MESSAGE_MAP(CQuorvinDlg)
ON_WM_HSCROLL()
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SLIDER_BOTTOM_Y, OnNMReleasedcaptureBottom)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SLIDER_BOTTOM_CB, OnNMReleasedcaptureBottom)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SLIDER_BOTTOM_CR, OnNMReleasedcaptureBottom)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SLIDER_TOP_Y, OnNMReleasedcaptureTop)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SLIDER_TOP_CB, OnNMReleasedcaptureTop)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SLIDER_TOP_CR, OnNMReleasedcaptureTop)
ON_EN_KILLFOCUS(IDC_EDIT_BOTTOM_Y, OnEnKillfocusBottomY)
ON_EN_KILLFOCUS(IDC_EDIT_BOTTOM_CB, OnEnKillfocusBottomCb)
ON_EN_KILLFOCUS(IDC_EDIT_BOTTOM_CR, OnEnKillfocusBottomCr)
ON_EN_KILLFOCUS(IDC_EDIT_TOP_Y, OnEnKillfocusTopY)
ON_EN_KILLFOCUS(IDC_EDIT_TOP_CB, OnEnKillfocusTopCb)
ON_EN_KILLFOCUS(IDC_EDIT_TOP_CR, OnEnKillfocusTopCr)
ON_EN_CHANGE(IDC_EDIT_BOTTOM_Y, OnEnChangeKeyBox)
ON_EN_CHANGE(IDC_EDIT_BOTTOM_CB, OnEnChangeKeyBox)
ON_EN_CHANGE(IDC_EDIT_BOTTOM_CR, OnEnChangeKeyBox)
ON_EN_CHANGE(IDC_EDIT_TOP_Y, OnEnChangeKeyBox)
ON_EN_CHANGE(IDC_EDIT_TOP_CB, OnEnChangeKeyBox)
ON_EN_CHANGE(IDC_EDIT_TOP_CR, OnEnChangeKeyBox)
ON_EN_CHANGE(IDC_EDIT_REF_Y, OnEnChangeKeyBox)
ON_EN_CHANGE(IDC_EDIT_REF_CB, OnEnChangeKeyBox)
ON_EN_CHANGE(IDC_EDIT_REF_CR, OnEnChangeKeyBox)
ON_BN_CLICKED(IDC_BUTTON_READ, OnBnClickedRead)
ON_BN_CLICKED(IDC_BUTTON_SET, OnBnClickedSet)
ON_BN_CLICKED(IDC_BUTTON_PEN, OnBnClickedPen)
ON_WM_INPUT()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

void CQuorvinDlg::DoDataExchange(fw::CDataExchange& dx) {
    fw::DDX_Control(dx, IDC_EDIT_BOTTOM_Y, m_editBottomY);
    fw::DDX_Control(dx, IDC_EDIT_BOTTOM_CB, m_editBottomCb);
    fw::DDX_Control(dx, IDC_EDIT_BOTTOM_CR, m_editBottomCr);
    fw::DDX_Control(dx, IDC_EDIT_BOTTOM_R, m_editBottomR);
    fw::DDX_Control(dx, IDC_EDIT_BOTTOM_G, m_editBottomG);
    fw::DDX_Control(dx, IDC_EDIT_BOTTOM_B, m_editBottomB);
    fw::DDX_Control(dx, IDC_EDIT_REF_Y, m_editRefY);
    fw::DDX_Control(dx, IDC_EDIT_REF_CB, m_editRefCb);
    fw::DDX_Control(dx, IDC_EDIT_REF_CR, m_editRefCr);
    fw::DDX_Control(dx, IDC_EDIT_REF_R, m_editRefR);
    fw::DDX_Control(dx, IDC_EDIT_REF_G, m_editRefG);
    fw::DDX_Control(dx, IDC_EDIT_REF_B, m_editRefB);
    fw::DDX_Control(dx, IDC_EDIT_TOP_Y, m_editTopY);
    fw::DDX_Control(dx, IDC_EDIT_TOP_CB, m_editTopCb);
    fw::DDX_Control(dx, IDC_EDIT_TOP_CR, m_editTopCr);
    fw::DDX_Control(dx, IDC_EDIT_TOP_R, m_editTopR);
    fw::DDX_Control(dx, IDC_EDIT_TOP_G, m_editTopG);
    fw::DDX_Control(dx, IDC_EDIT_TOP_B, m_editTopB);
    fw::DDX_Control(dx, IDC_SLIDER_BOTTOM_Y, m_sliderBottomY);
    fw::DDX_Control(dx, IDC_SLIDER_BOTTOM_CB, m_sliderBottomCb);
    fw::DDX_Control(dx, IDC_SLIDER_BOTTOM_CR, m_sliderBottomCr);
    fw::DDX_Control(dx, IDC_SLIDER_TOP_Y, m_sliderTopY);
    fw::DDX_Control(dx, IDC_SLIDER_TOP_CB, m_sliderTopCb);
    fw::DDX_Control(dx, IDC_SLIDER_TOP_CR, m_sliderTopCr);
    fw::DDX_Control(dx, IDC_BUTTON_PEN, m_btnPen);
    fw::DDX_Control(dx, IDC_BUTTON_READ, m_btnRead);
    fw::DDX_Control(dx, IDC_BUTTON_SET, m_btnSet);
}

BOOL CQuorvinDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();

    // FALSE asks for the window's own copy of the system menu, which may be changed; without such
    // a menu the About item is skipped.
    if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        const wchar_t* text = nullptr;
        // Length 0 asks for a read-only pointer to the string in the resource.
        const int length =
            ::LoadStringW(fw::ResourceInstance(), IDS_ABOUTBOX, reinterpret_cast<LPWSTR>(&text), 0);
        if (length > 0 && text != nullptr) {
            // Strings in the resource need not end in a null, so the text is copied by length
            // before AppendMenuW gets it.
            const std::wstring about(text, static_cast<size_t>(length));
            ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }

    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    RegisterForRawMouseInput();

    // Ranges come before any position: a trackbar limits a position to its current range, by
    // default 0 to 100, so a position of 200 would stop at 100.
    for (const GroupControls* group : {&kBottomGroup, &kTopGroup}) {
        for (fw::CSliderCtrl CQuorvinDlg::*slider : group->sliders) {
            (this->*slider).SetRange(kTrackbarMin, kTrackbarMax, true);
        }
    }
    std::vector<const fw::CWnd*> boxes;
    for (const GroupControls* group : {&kReferenceGroup, &kBottomGroup, &kTopGroup}) {
        for (const auto* members : {&group->ycbcr, &group->rgb}) {
            for (fw::CEdit CQuorvinDlg::*box : *members) {
                boxes.push_back(&(this->*box));
            }
        }
    }
    pages::MakeRoomForThreeDigits(boxes);
    ResetDisplays();
    return TRUE;  // the framework places the initial focus
}

void CQuorvinDlg::ResetDisplays() {
    // UpdateGroup is not needed here because the table already holds the derived R, G, B. Each Y,
    // Cb, Cr write can call the observer, which then sees a page only partly reset.
    for (const InitialText& initial : kInitialTexts) {
        (this->*initial.box).SetWindowText(initial.text);
    }
    for (const GroupControls* group : {&kBottomGroup, &kTopGroup}) {
        for (fw::CSliderCtrl CQuorvinDlg::*slider : group->sliders) {
            (this->*slider).SetPos(0, true);
        }
    }
}

void CQuorvinDlg::UpdateBottomGroup() {
    UpdateGroup(kBottomGroup);
}

void CQuorvinDlg::UpdateTopGroup() {
    UpdateGroup(kTopGroup);
}

// Reads the three texts once and never writes them, so it cannot set off the observer. A value of
// 300 goes into the conversion as it is, while the trackbar stops at 255.
void CQuorvinDlg::UpdateGroup(const GroupControls& group) {
    const int y = ValueOf(this->*group.ycbcr[0]);
    const int cb = ValueOf(this->*group.ycbcr[1]);
    const int cr = ValueOf(this->*group.ycbcr[2]);
    const settings::Rgb rgb = settings::YCbCrToRgb(y, cb, cr);
    (this->*group.rgb[0]).SetWindowInt(rgb.r);
    (this->*group.rgb[1]).SetWindowInt(rgb.g);
    (this->*group.rgb[2]).SetWindowInt(rgb.b);
    // The trackbars keep out-of-range values at their nearer end.
    (this->*group.sliders[0]).SetPos(y, true);
    (this->*group.sliders[1]).SetPos(cb, true);
    (this->*group.sliders[2]).SetPos(cr, true);
    // Without erasing: only the swatches need painting again.
    Invalidate(false);
}

// The position argument stays unused because a trackbar fills it in only for thumb moves and sends
// 0 for the keyboard or a click in the channel; GetPos is right for all of them.
void CQuorvinDlg::OnHScroll(UINT /*code*/, UINT /*position*/, HWND scrollBar) {
    // Every kind of scroll, so a drag updates the row at each step.
    for (const GroupControls* group : {&kBottomGroup, &kTopGroup}) {
        for (int row = 0; row < 3; ++row) {
            const fw::CSliderCtrl& slider = this->*group->sliders[row];
            if (scrollBar != nullptr && slider.GetSafeHwnd() == scrollBar) {
                (this->*group->ycbcr[row]).SetWindowInt(slider.GetPos());
                // Must follow the write to the box, because UpdateGroup takes the new value from
                // there; the other two rows keep their texts.
                UpdateGroup(*group);
                return;
            }
        }
    }
}

// Works from the boxes, which OnHScroll has already filled during the drag, not from the
// trackbar's position.
void CQuorvinDlg::OnNMReleasedcaptureBottom(NMHDR* /*header*/, LRESULT* result) {
    UpdateBottomGroup();
    *result = 0;
}

void CQuorvinDlg::OnNMReleasedcaptureTop(NMHDR* /*header*/, LRESULT* result) {
    UpdateTopGroup();
    *result = 0;
}

void CQuorvinDlg::ApplyFocusLoss(const GroupControls& group, int row) {
    // A text without digits, the empty one included, stays as typed and reads as 0.
    const int value = pages::ApplyFocusLoss(this->*group.ycbcr[row], settings::EmptyText::Kept);
    (this->*group.sliders[row]).SetPos(value, true);
    // Comes after the focus-loss rule has settled the text, since UpdateGroup reads the box again.
    UpdateGroup(group);
}

void CQuorvinDlg::OnBnClickedRead() {
    // Every path ends with a result: "Read ok", or the session's own report.
    const device::DeviceWait wait(device::LastResult::Cleared);
    if (!ReadChromaKey()) {
        return;  // the session has reported; the page keeps what it shows
    }
    // The bytes come from g_abLastRead, used only after a successful read, so a failure never
    // shows old data.
    ShowChromaKey(g_abLastRead);
    device::ReportResult(device::kReadOkText);
}

// Bytes 0 to 2 are Bottom's Y, Cb, Cr and 3 to 5 Top's: 16, 100, 110, 235, 140, 150 shows Bottom
// as 16, 100, 110 and Top as 235, 140, 150.
void CQuorvinDlg::ShowChromaKey(const device::ChromaKeyRange& range) {
    for (int i = 0; i < 3; ++i) {
        (this->*kBottomGroup.ycbcr[i]).SetWindowInt(range[i]);
    }
    for (int i = 0; i < 3; ++i) {
        (this->*kTopGroup.ycbcr[i]).SetWindowInt(range[3 + i]);
    }
    // Top's trackbars have no lines here; UpdateTopGroup sets them from the texts written above.
    m_sliderBottomY.SetPos(range[0], true);
    m_sliderBottomCb.SetPos(range[1], true);
    m_sliderBottomCr.SetPos(range[2], true);
    UpdateBottomGroup();
    UpdateTopGroup();
    // Written directly, as UpdateGroup cannot take the Reference. G becomes 0 too, not the 77 that
    // converting zeros gives.
    for (fw::CEdit* box : {&m_editRefY, &m_editRefCb, &m_editRefCr, &m_editRefR, &m_editRefG, &m_editRefB}) {
        box->SetWindowText(L"0");
    }
}

// A box that reads 300 gives 44 (300 - 256), and one that reads -1 gives 255.
settings::ChromaKeyBounds CQuorvinDlg::RangeOnPage() const {
    // The low eight bits, as the register holds them; no range check of its own.
    const auto group = [this](const GroupControls& controls) {
        return settings::YCbCr{pages::ComponentOf(this->*controls.ycbcr[0]),
                               pages::ComponentOf(this->*controls.ycbcr[1]),
                               pages::ComponentOf(this->*controls.ycbcr[2])};
    };
    return settings::ChromaKeyBounds{group(kBottomGroup), group(kTopGroup)};
}

void CQuorvinDlg::OnBnClickedSet() {
    const device::DeviceWait wait(device::LastResult::Cleared);  // the write reports on every path
    WriteChromaKey(settings::ChromaKeyRegister(RangeOnPage()));
}

void CQuorvinDlg::OnSysCommand(UINT command, LPARAM /*position*/) {
    // The system uses the low four bits of the command itself, so they are masked off: 0xF012
    // compares as 0xF010. IDM_ABOUTBOX must therefore have those bits clear to match at all.
    if ((command & 0xFFF0u) == IDM_ABOUTBOX) {
        CAboutDlg about;
        // The page sits inside the tool's window, so the root is the owner: a modal dialog
        // disables its owner, here the whole tool.
        about.DoModal(::GetAncestor(m_hWnd, GA_ROOT));
        return;
    }
    // Other commands need the default handling, or Move and Close would do nothing.
    Default();
}

void CQuorvinDlg::SetKeyBoxObserver(std::function<void()> observer) {
    // There is one slot: a new observer replaces the old one. Whatever it captures must stay alive
    // until it is replaced or the page is gone.
    m_keyBoxObserver = std::move(observer);
}

void CQuorvinDlg::OnEnChangeKeyBox() {
    // The texts set in OnInitDialog can arrive before an observer does, and calling an empty
    // std::function throws.
    if (m_keyBoxObserver) {
        m_keyBoxObserver();
    }
}

settings::YCbCr CQuorvinDlg::ReferenceOnPage() const {
    return settings::YCbCr{ValueOf(m_editRefY), ValueOf(m_editRefCb), ValueOf(m_editRefCr)};
}

void CQuorvinDlg::TypeRange(const settings::ChromaKeyBounds& range) {
    // Both arrays must keep the same order: index 4 is Top's Cb in each.
    const int values[] = {range.bottom.y, range.bottom.cb, range.bottom.cr,
                          range.top.y,    range.top.cb,    range.top.cr};
    const fw::CEdit* boxes[] = {&m_editBottomY, &m_editBottomCb, &m_editBottomCr,
                                &m_editTopY,    &m_editTopCb,    &m_editTopCr};
    for (int i = 0; i < 6; ++i) {
        // The observer can run after each write, so until the sixth it sees old and new values
        // mixed.
        boxes[i]->SetWindowInt(values[i]);
    }
    // Writing by code moves no focus, so the focus-loss handlers do not run and the groups are
    // updated here.
    UpdateBottomGroup();
    UpdateTopGroup();
}
