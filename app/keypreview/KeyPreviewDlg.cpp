#include "app/keypreview/KeyPreviewDlg.h"

#include <algorithm>
#include <string>

#include "app/keypreview/Sentence.h"
#include "capture/BackgroundStop.h"
#include "capture/key/CameraFrame.h"
#include "framework/EditMargins.h"
#include "pages/chroma/ColourPicker.h"
#include "res/resource.h"
#include "settings/key/KeyFrame.h"
#include "settings/key/KeyPreviewStart.h"
#include "settings/key/KeyRule.h"
#include "settings/key/KeyShare.h"
#include "settings/key/NamedColours.h"

namespace {

using app::Sentence;

// "R 255, G 24, B 0", "Y 126, Cb 128, Cr 128".
Sentence& Triple(Sentence& text, const wchar_t* a, int x, const wchar_t* b, int y, const wchar_t* c, int z) {
    return text << a << L" " << x << L", " << b << L" " << y << L", " << c << L" " << z;
}

// "Y 120, Cb 90, Cr 70 = R 17, G 160, B 41: keyed", under the mouse on the plane.
std::wstring PlaneReading(const settings::YCbCr& value, const settings::Rgb& rgb, bool keyed) {
    Sentence text;
    Triple(text, L"Y", value.y, L"Cb", value.cb, L"Cr", value.cr) << L" = ";
    Triple(text, L"R", rgb.r, L"G", rgb.g, L"B", rgb.b) << (keyed ? L": keyed" : L": not keyed");
    return text.Text();
}

}  // namespace

KeyPreviewDlg::KeyPreviewDlg(CQuorvinDlg& page, PictureFileChooser choosePicture)
    : CDialogEx(IDD_KEY_PREVIEW), m_page(page), m_choosePicture(choosePicture) {}

KeyPreviewDlg::~KeyPreviewDlg() {
    DestroyWindow();  // while this class's handlers can still run
    m_page.SetKeyBoxObserver(nullptr);
    capture::WaitForBackgroundStops();  // no camera is left held as the tool ends
}

BEGIN_MESSAGE_MAP(KeyPreviewDlg)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_KP_OPEN, OnBnClickedOpen)
ON_BN_CLICKED(IDC_KP_PASTE, OnBnClickedPaste)
ON_BN_CLICKED(IDC_KP_CAPTURE, OnBnClickedCapture)
ON_BN_CLICKED(IDC_KP_FIT, OnBnClickedFit)
ON_BN_CLICKED(IDC_KP_DRAW_BACKDROP, OnBnClickedDrawBackdrop)
ON_BN_CLICKED(IDC_KP_DRAW_SUBJECT, OnBnClickedDrawSubject)
ON_BN_CLICKED(IDC_KP_CLEAR_MARKS, OnBnClickedClearMarks)
ON_BN_CLICKED(IDC_KP_SOURCE_PICTURE, OnBnClickedSourcePicture)
ON_BN_CLICKED(IDC_KP_SOURCE_CAMERA, OnBnClickedSourceCamera)
ON_BN_CLICKED(IDC_KP_FREEZE, OnBnClickedFreeze)
ON_CBN_SELCHANGE(IDC_KP_CAMERA, OnCameraChosen)
ON_CBN_DROPDOWN(IDC_KP_CAMERA, OnCameraListOpened)
ON_WM_DROPFILES()
ON_WM_TIMER()
ON_APP_MESSAGE(KeyPreviewDlg::kFollowPageMessage, FollowPage)
ON_APP_MESSAGE(KeyPreviewDlg::kCameraFrameMessage, OnCameraFrame)
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
END_MESSAGE_MAP()

bool KeyPreviewDlg::Open(HWND owner) {
    if (m_hWnd != nullptr) {
        if (!m_capturing) {  // a capture shows it again when it is done
            ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            ::SetActiveWindow(m_hWnd);
        }
        return true;
    }
    for (const wchar_t* name :
         {KeyPlaneControl::kClassName, KeyPictureControl::kClassName, NamedColourStrip::kClassName}) {
        if (!fw::CustomControl::RegisterControlClass(name)) {
            return false;
        }
    }
    if (!Create(owner)) {
        return false;
    }
    ShowWindow(SW_SHOW);
    return true;
}

void KeyPreviewDlg::DoDataExchange(fw::CDataExchange& dx) {
    fw::DDX_Control(dx, IDC_KP_PLANE_Y, m_sliderY);
    fw::DDX_Control(dx, IDC_KP_TRIM, m_editTrim);
    fw::DDX_Control(dx, IDC_KP_HOLES, m_editHoles);
    fw::DDX_Control(dx, IDC_KP_MARGIN_SPIN, m_spinMargin);
    fw::DDX_Control(dx, IDC_KP_FIT, m_btnFit);
    fw::DDX_Control(dx, IDC_KP_CAMERA, m_cameraList);
    fw::DDX_Control(dx, IDC_KP_FREEZE, m_btnFreeze);
    m_plane.AttachControl(::GetDlgItem(dx.Dialog(), IDC_KP_PLANE));
    m_picture.AttachControl(::GetDlgItem(dx.Dialog(), IDC_KP_PICTURE));
    m_namedColours.AttachControl(::GetDlgItem(dx.Dialog(), IDC_KP_NAMED_STRIP));
}

BOOL KeyPreviewDlg::OnInitDialog() {
    HICON icon = ::LoadIconW(fw::ResourceInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    SetIcon(icon, true);
    SetIcon(icon, false);
    m_plane.onPoint = [this](std::optional<KeyPlaneControl::Cell> cell) { ShowPlanePoint(cell); };
    m_picture.onPoint = [this](std::optional<KeyPictureControl::Pixel> pixel) { ShowPicturePoint(pixel); };
    m_picture.onSelection = [this] { ShowSelection(); };
    m_sliderY.SetRange(0, 255, true);
    m_editTrim.SetWindowText(L"1");
    m_editHoles.SetWindowText(L"0.1");
    ::CheckRadioButton(m_hWnd, IDC_KP_DRAW_BACKDROP, IDC_KP_DRAW_SUBJECT, IDC_KP_DRAW_BACKDROP);
    ::CheckRadioButton(m_hWnd, IDC_KP_SOURCE_PICTURE, IDC_KP_SOURCE_CAMERA, IDC_KP_SOURCE_PICTURE);
    m_spinMargin.SendMessage(UDM_SETRANGE32, 0, 255);
    m_spinMargin.SendMessage(UDM_SETPOS32, 0, 4);
    // The narrowest margins keep every reading that the box's width allows on
    // its first line; the longest, wider than any margins leave, wrap onto
    // the second.
    HWND underMouse = GetDlgItem(IDC_KP_UNDER_MOUSE);
    fw::FitEditMargins(underMouse,
                       fw::TextWidthIn(underMouse, PlaneReading({255, 255, 255}, {255, 255, 255}, false)));

    m_page.SetKeyBoxObserver([this] { PostFollowPage(); });
    FollowPage();
    m_sliderY.SetPos(settings::StartingPlaneY(m_keyed->Range(), m_reference), true);
    ShowPlane();
    if (m_pictureShown) {  // a window opened again shows the picture it showed when closed
        m_picture.SetPicture(&*m_pictureShown);
    }
    ShowPictureTexts(m_pictureName);
    PlaceBeside(::GetWindow(m_hWnd, GW_OWNER));
    return TRUE;
}

void KeyPreviewDlg::OnDestroy() {
    m_page.SetKeyBoxObserver(nullptr);
    // The camera is let go with the window; opened again, it shows the picture.
    LetGoOfCamera();
    // What the window showed goes with it, so that one opened again shows
    // every text, as a first one does, whatever the page's range.
    m_picture.SetKey(nullptr);
    m_keyed.reset();
    m_planePoint.reset();
    if (m_capturing) {  // closed while the tool was out of the way: bring it back
        ::KillTimer(m_hWnd, kCaptureTimer);
        m_capturing = false;
        ::ShowWindow(::GetWindow(m_hWnd, GW_OWNER), SW_RESTORE);
    }
}

// "Pen" minimises the main window out of the way of the colour to pick, and
// the system hides its owned windows with it. This one stays: its picture,
// live or still, is there to be picked from like any other pixel on screen.
void KeyPreviewDlg::OnShowWindow(bool show, UINT status) {
    if (!show && status == SW_PARENTCLOSING && g_bPicking) {
        return;
    }
    Default();
}

// Beside the main window, so that the page and the preview are seen together;
// within the main window's monitor.
void KeyPreviewDlg::PlaceBeside(HWND owner) {
    if (owner == nullptr) {
        return;
    }
    RECT beside{};
    ::GetWindowRect(owner, &beside);
    const RECT mine = GetWindowRect();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    const RECT& work = monitor.rcWork;
    const int width = mine.right - mine.left;
    const int height = mine.bottom - mine.top;
    int x = beside.right;
    if (x + width > work.right) {
        x = std::max(static_cast<int>(work.left), static_cast<int>(work.right) - width);
    }
    const int y = std::clamp(static_cast<int>(beside.top), static_cast<int>(work.top),
                             std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - height));
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KeyPreviewDlg::SetItemText(int id, const std::wstring& text) const {
    fw::CWnd item(GetDlgItem(id));
    if (item.GetWindowText() != text) {  // an unchanged text is not redrawn
        item.SetWindowText(text);
    }
}

// Several boxes change in one go (a Read, a pick, a fit): the preview follows
// once, when they are all done.
void KeyPreviewDlg::PostFollowPage() {
    if (!m_followPosted && m_hWnd != nullptr) {
        m_followPosted = ::PostMessageW(m_hWnd, kFollowPageMessage, 0, 0) != FALSE;
    }
}

void KeyPreviewDlg::FollowPage() {
    m_followPosted = false;
    const settings::ChromaKeyBounds range = m_page.RangeOnPage();
    m_reference = settings::PickedReference(m_page.ReferenceOnPage());
    if (!m_keyed || !(m_keyed->Range() == range)) {
        if (m_keyed) {
            m_keyed->SetRange(range);  // searches again only for the bounds that changed
        } else {
            m_keyed.emplace(range);
        }
        SetItemText(IDC_KP_COLOUR_SHARE, (Sentence() << settings::ColourShareText(m_keyed->Count())).Text());
        ShowNamedColours();
        m_picture.SetKey(&*m_keyed);
        ShowPictureShare();
    }
    ShowPlane();
}

void KeyPreviewDlg::ShowPlane() {
    if (!m_keyed) {
        return;
    }
    const int y = std::clamp(m_sliderY.GetPos(), 0, 255);
    m_plane.Show(y, *m_keyed, m_reference);
    SetItemText(IDC_KP_PLANE_Y_TEXT, (Sentence() << L"Y " << y).Text());
    const settings::ChromaKeyBounds& range = m_keyed->Range();
    Sentence note;
    if (settings::KeysNothing(range)) {
        note << L"Nothing is keyed: Bottom is above Top.";
    } else if (y < range.bottom.y || y > range.top.y) {
        note << L"Nothing is keyed at Y " << y << L": the range's Y runs from " << range.bottom.y << L" to "
             << range.top.y << L".";
    }
    SetItemText(IDC_KP_PLANE_NOTE, note.Text());
    if (m_planePoint) {
        ShowPlanePoint(m_planePoint);  // the values under the mouse change with Y
    }
}

void KeyPreviewDlg::ShowPlanePoint(std::optional<KeyPlaneControl::Cell> cell) {
    m_planePoint = cell;
    if (!cell || !m_keyed) {
        SetItemText(IDC_KP_UNDER_MOUSE, L"");
        return;
    }
    const settings::YCbCr value{std::clamp(m_sliderY.GetPos(), 0, 255), cell->cb, cell->cr};
    const settings::Rgb rgb = settings::YCbCrToRgb(value.y, value.cb, value.cr);
    SetItemText(IDC_KP_UNDER_MOUSE,
                PlaneReading(value, rgb, settings::IsKeyedValue(m_keyed->Range(), value)));
}

void KeyPreviewDlg::ShowPicturePoint(std::optional<KeyPictureControl::Pixel> pixel) {
    std::optional<settings::Rgb> rgb;
    if (pixel && m_keyed) {
        if (m_picture.ShowsFrame()) {
            rgb = settings::FramePixelColour(capture::FrameView(m_frame), pixel->x, pixel->y);
        } else if (const fw::Picture* picture = ShownPicture();
                   picture != nullptr && pixel->x >= 0 && pixel->y >= 0 &&
                   static_cast<std::uint32_t>(pixel->x) < picture->width &&
                   static_cast<std::uint32_t>(pixel->y) < picture->height) {
            const std::uint8_t* p = &picture->bgra[static_cast<std::size_t>(pixel->y) * picture->Stride() +
                                                   static_cast<std::size_t>(pixel->x) * 4];
            rgb = settings::Rgb{p[2], p[1], p[0]};
        }
    }
    if (!rgb) {
        SetItemText(IDC_KP_UNDER_MOUSE, L"");
        return;
    }
    const settings::YCbCr value = settings::RgbToYCbCr(rgb->r, rgb->g, rgb->b);
    Sentence text;
    text << L"Pixel " << pixel->x << L", " << pixel->y << L": ";
    Triple(text, L"R", rgb->r, L"G", rgb->g, L"B", rgb->b) << L" = ";
    Triple(text, L"Y", value.y, L"Cb", value.cb, L"Cr", value.cr)
        << (m_keyed->IsKeyed(rgb->r, rgb->g, rgb->b) ? L": keyed" : L": not keyed");
    SetItemText(IDC_KP_UNDER_MOUSE, text.Text());
}

void KeyPreviewDlg::ShowNamedColours() {
    std::vector<settings::NamedColourKey> colours = settings::KeyNamedColours(m_keyed->Range());
    Sentence keyed;
    std::size_t count = 0;
    for (const settings::NamedColourKey& colour : colours) {
        if (colour.keyed) {
            keyed << (count++ == 0 ? L"" : L", ") << colour.colour.name;
        }
    }
    Sentence text;
    if (count == 0) {
        text << L"Keyed: none of the " << colours.size() << L".";
    } else if (count == colours.size()) {
        text << L"Keyed: all " << count << L".";
    } else {
        text << L"Keyed: " << keyed.Text() << L". Not keyed: the other " << colours.size() - count << L".";
    }
    SetItemText(IDC_KP_NAMED_TEXT, text.Text());
    m_namedColours.Show(std::move(colours));
}

void KeyPreviewDlg::OnHScroll(UINT /*code*/, UINT /*position*/, HWND scrollBar) {
    if (scrollBar != nullptr && scrollBar == m_sliderY.GetSafeHwnd()) {
        ShowPlane();
    }
}
