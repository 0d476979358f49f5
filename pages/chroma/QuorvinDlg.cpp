/*
 * Runs the page on which the chroma key's Bottom and Top colours are edited, read from the device
 * and written to it. The texts of the Y, Cb and Cr boxes hold the state: trackbar moves,
 * out-of-range entries and reads first change those texts, then UpdateGroup derives R, G, B and
 * the trackbar positions from them and requests the repaint that redraws the swatches. A set takes
 * its bytes from the same boxes. A handler must therefore write the texts before it updates their
 * group.
 */
#include "pages/chroma/QuorvinDlg.h"

#include <cstdint>
#include <string>

#include "app/MainPage.h"
#include "device/DeviceSessions.h"
#include "pages/chroma/AboutDlg.h"
#include "pages/chroma/ColourConversion.h"
#include "pages/chroma/ValueParse.h"
#include "res/resource.h"

CQuorvinDlg* g_pChromaPage = nullptr;

namespace {

// Both the trackbars' range and the focus-loss clamp use these limits, so a box and its trackbar
// agree on the ends.
constexpr int kTrackbarMin = 0;
constexpr int kTrackbarMax = 255;

// The result may lie outside 0 to 255, so callers must clamp it, mask it or pass it to something
// that copes with it.
int ValueOf(const fw::CWnd& box) {
    return chroma::ParseValue(box.GetWindowText());
}

}  // namespace

// The null trackbar entries mean this group must not go to UpdateGroup, which uses all three
// without a check.
const CQuorvinDlg::GroupControls CQuorvinDlg::kReferenceGroup = {
    {&CQuorvinDlg::m_editRefY, &CQuorvinDlg::m_editRefCb, &CQuorvinDlg::m_editRefCr},
    {&CQuorvinDlg::m_editRefR, &CQuorvinDlg::m_editRefG, &CQuorvinDlg::m_editRefB},
    {nullptr, nullptr, nullptr},
};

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

// The order matters twice: the focus-loss handlers pick their row by fixed index, and Read and Set
// use the index as the position in ChromaKeyRange, with 0 to 2 for Bottom Y, Cb, Cr and 3 to 5 for
// Top. Moving a row would send a component to the wrong place.
const CQuorvinDlg::Row CQuorvinDlg::kRows[6] = {
    {&CQuorvinDlg::m_editBottomY, &CQuorvinDlg::m_sliderBottomY, Group::Bottom},
    {&CQuorvinDlg::m_editBottomCb, &CQuorvinDlg::m_sliderBottomCb, Group::Bottom},
    {&CQuorvinDlg::m_editBottomCr, &CQuorvinDlg::m_sliderBottomCr, Group::Bottom},
    {&CQuorvinDlg::m_editTopY, &CQuorvinDlg::m_sliderTopY, Group::Top},
    {&CQuorvinDlg::m_editTopCb, &CQuorvinDlg::m_sliderTopCb, Group::Top},
    {&CQuorvinDlg::m_editTopCr, &CQuorvinDlg::m_sliderTopCr, Group::Top},
};

CQuorvinDlg::CQuorvinDlg() : CDialogEx(IDD_QUORVIN_DIALOG) {
    m_hIcon = ::LoadIconW(fw::ResourceInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    // Set before the window exists, so a non-null pointer does not mean that the controls can be
    // used yet.
    g_pChromaPage = this;
}

CQuorvinDlg::~CQuorvinDlg() {
    // Destroyed here, while the derived class and its control members are still alive, so that
    // messages sent during the destruction can reach this class's handlers.
    DestroyWindow();
    // A page constructed later may have taken over the pointer; it is then left alone.
    if (g_pChromaPage == this) {
        g_pChromaPage = nullptr;
    }
}

// One release handler per group is enough, since an update rereads all three boxes; focus loss
// needs one per box to know which text to correct.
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
ON_BN_CLICKED(IDC_BUTTON_READ, OnBnClickedRead)
ON_BN_CLICKED(IDC_BUTTON_SET, OnBnClickedSet)
ON_BN_CLICKED(IDC_BUTTON_PEN, OnBnClickedPen)
ON_WM_INPUT()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

void CQuorvinDlg::DoDataExchange(fw::CDataExchange& dx) {
    // Only ties members to their controls; the values themselves are moved by the handlers.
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

    if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        const wchar_t* text = nullptr;
        // Length 0 asks for a read-only pointer to the string in the resource.
        const int length =
            ::LoadStringW(fw::ResourceInstance(), IDS_ABOUTBOX, reinterpret_cast<LPWSTR>(&text), 0);
        if (length > 0 && text != nullptr) {
            // Strings in a resource are counted, not null-terminated, so the text is copied by its
            // length before AppendMenuW, which needs a terminator, gets it.
            const std::wstring about(text, static_cast<size_t>(length));
            ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }

    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    RegisterForRawMouseInput();

    // The starting colours are fixed texts, written without a pass through UpdateGroup.
    m_editRefR.SetWindowText(L"0");
    m_editRefG.SetWindowText(L"0");
    m_editRefB.SetWindowText(L"0");
    m_editBottomR.SetWindowText(L"0");
    m_editBottomG.SetWindowText(L"77");
    m_editBottomB.SetWindowText(L"0");
    m_editTopR.SetWindowText(L"0");
    m_editTopG.SetWindowText(L"77");
    m_editTopB.SetWindowText(L"0");
    for (fw::CEdit* box : {&m_editRefY, &m_editRefCb, &m_editRefCr, &m_editTopY, &m_editTopCb, &m_editTopCr,
                           &m_editBottomY, &m_editBottomCb, &m_editBottomCr}) {
        box->SetWindowText(L"0");
    }

    // A trackbar's default range ends at 100; this one gives each component value its own
    // position.
    for (const Row& row : kRows) {
        const fw::CSliderCtrl& slider = this->*row.slider;
        slider.SetRange(kTrackbarMin, kTrackbarMax, true);
        slider.SetPos(0, true);
    }
    return TRUE;  // the framework places the initial focus
}

void CQuorvinDlg::UpdateBottomGroup() {
    UpdateGroup(kBottomGroup);
}

void CQuorvinDlg::UpdateTopGroup() {
    UpdateGroup(kTopGroup);
}

// Works from the texts alone and leaves the Y, Cb, Cr boxes as they are, so an out-of-range number
// reaches the conversion unclamped unless the caller has corrected the box.
void CQuorvinDlg::UpdateGroup(const GroupControls& group) {
    const int y = ValueOf(this->*group.ycbcr[0]);
    const int cb = ValueOf(this->*group.ycbcr[1]);
    const int cr = ValueOf(this->*group.ycbcr[2]);
    const chroma::Rgb rgb = chroma::YCbCrToRgb(y, cb, cr);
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

void CQuorvinDlg::UpdateGroupOf(Group group) {
    if (group == Group::Bottom) {
        UpdateBottomGroup();
    } else {
        UpdateTopGroup();
    }
}

void CQuorvinDlg::OnHScroll(UINT /*code*/, UINT /*position*/, HWND scrollBar) {
    // Every kind of scroll, so a drag updates the row at each step.
    for (const Row& row : kRows) {
        const fw::CSliderCtrl& slider = this->*row.slider;
        // A trackbar without a window has a null handle too, so without the null check a scroll
        // from no control could match it.
        if (scrollBar != nullptr && slider.GetSafeHwnd() == scrollBar) {
            (this->*row.edit).SetWindowInt(slider.GetPos());
            UpdateGroupOf(row.group);
            return;
        }
    }
}

// OnHScroll has already copied the position into the box during the drag; this is a last update
// from the texts once the mouse lets go.
void CQuorvinDlg::OnNMReleasedcaptureBottom(NMHDR* /*header*/, LRESULT* result) {
    UpdateBottomGroup();
    *result = 0;
}

void CQuorvinDlg::OnNMReleasedcaptureTop(NMHDR* /*header*/, LRESULT* result) {
    UpdateTopGroup();
    *result = 0;
}

void CQuorvinDlg::ApplyFocusLoss(const Row& row) {
    const fw::CEdit& box = this->*row.edit;
    // Taken before the box is rewritten. With 300 typed, value stays 300, the box becomes 255 and
    // the trackbar stops at its end, 255; with -5, both go to 0.
    const int value = ValueOf(box);
    // Only numbers out of range are rewritten; a text without digits stays as typed.
    if (value > kTrackbarMax) {
        box.SetWindowText(L"255");
    } else if (value < kTrackbarMin) {
        box.SetWindowText(L"0");
    }
    (this->*row.slider).SetPos(value, true);
    // Comes last because it reads the box again and must find the corrected text.
    UpdateGroupOf(row.group);
}

void CQuorvinDlg::OnBnClickedRead() {
    if (!ReadChromaKey()) {
        return;  // the session has reported; the page keeps what it shows
    }
    const ChromaKeyRange range = g_abLastRead;
    // All six texts are filled before either group is updated, as each update reads three of them.
    for (size_t i = 0; i < range.size(); ++i) {
        (this->*kRows[i].edit).SetWindowInt(range[i]);
    }
    m_sliderBottomY.SetPos(range[0], true);
    m_sliderBottomCb.SetPos(range[1], true);
    m_sliderBottomCr.SetPos(range[2], true);
    UpdateBottomGroup();
    UpdateTopGroup();
    // The Reference boxes are cleared directly, having no trackbars for UpdateGroup. The repaint
    // requested above runs after this handler returns, so the Reference swatch is painted from
    // these zeros as well.
    for (fw::CEdit* box : {&m_editRefY, &m_editRefCb, &m_editRefCr, &m_editRefR, &m_editRefG, &m_editRefB}) {
        box->SetWindowText(L"0");
    }
    ReportResult(L"Read ok");
}

void CQuorvinDlg::OnBnClickedSet() {
    ChromaKeyRange range{};
    // Out-of-range values wrap instead of stopping at the limit: 300 goes out as 44 and -1 as 255.
    for (size_t i = 0; i < range.size(); ++i) {
        // The low eight bits, as the register holds them; no range check of its own.
        range[i] = static_cast<std::uint8_t>(static_cast<unsigned>(ValueOf(this->*kRows[i].edit)) & 0xFFu);
    }
    WriteChromaKey(range);
}

void CQuorvinDlg::OnSysCommand(UINT command, LPARAM /*position*/) {
    // Windows uses the low four bits of a system command itself, so they are masked off first:
    // 0x0013 still matches 0x0010.
    if ((command & 0xFFF0u) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal(::GetAncestor(m_hWnd, GA_ROOT));
        return;
    }
    // Everything else, such as moving or closing, needs the default handling to keep working.
    Default();
}
