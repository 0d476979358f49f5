// The key preview's picture: where it comes from (a file, a drop, the
// clipboard, the screen), the share of its pixels that the range keys, and
// the range fitted to a selection of it.
#include "app/keypreview/KeyPreviewDlg.h"

#include <commctrl.h>

#include <string>

#include "app/keypreview/KeyPreviewMarks.h"
#include "app/keypreview/Sentence.h"
#include "framework/ClipboardPicture.h"
#include "framework/DroppedFiles.h"
#include "framework/ScreenCapture.h"
#include "framework/Utf8ToWide.h"
#include "res/resource.h"
#include "settings/key/KeyMarkFit.h"
#include "settings/key/KeyPicture.h"
#include "settings/key/KeyPreviewStart.h"
#include "settings/key/KeyShare.h"
#include "settings/key/FitSettingsParse.h"

namespace {

// Long enough for the windows beneath the tool to have repainted once the
// tool is out of the way.
constexpr UINT kCaptureDelayMs = 500;

using app::Sentence;

settings::BgraPixels PixelsOf(const fw::Picture& picture) {
    return settings::BgraPixels{picture.bgra.data(), static_cast<int>(picture.width),
                                static_cast<int>(picture.height), picture.Stride()};
}

}  // namespace

void KeyPreviewDlg::Complain(const wchar_t* action, const std::wstring& text) const {
    ::MessageBoxW(m_hWnd, text.c_str(), action, MB_OK | MB_ICONEXCLAMATION);
}

// A picture that cannot be read changes nothing: the one shown stays. One
// that can is shown, also when it came (dropped, pasted) with the camera as
// the source: the user wants to see it.
void KeyPreviewDlg::TakePicture(fw::PictureRead read, const std::wstring& name, const wchar_t* action) {
    if (!read.picture) {
        Complain(action, read.message + (ShownPicture() != nullptr || m_picture.ShowsFrame()
                                             ? L"\n\nThe picture shown before stays."
                                             : L""));
        return;
    }
    if (m_source == Source::Camera) {
        UsePictureSource();
    }
    m_picture.SetPicture(nullptr);  // never a moment with a view of a freed picture
    m_pictureShown = std::move(read.picture);
    m_pictureName = name;
    m_picture.SetPicture(&*m_pictureShown);
    ShowPictureTexts(name);
}

void KeyPreviewDlg::ShowPictureTexts(const std::wstring& name) {
    if (m_source == Source::Camera) {
        ShowCameraTexts();
    } else if (m_pictureShown) {
        // The file's name without its folder, which would push the size out of sight.
        const std::size_t slash = name.find_last_of(L"\\/");
        const std::wstring_view shortName =
            std::wstring_view(name).substr(slash == std::wstring::npos ? 0 : slash + 1);
        SetItemText(IDC_KP_PICTURE_NAME, (Sentence() << shortName << L", " << m_pictureShown->width << L" x "
                                                     << m_pictureShown->height << L" pixels")
                                             .Text());
    } else {
        SetItemText(IDC_KP_PICTURE_NAME, L"No picture yet");
    }
    ShowPictureShare();
    ShowSelection();
}

void KeyPreviewDlg::ShowPictureShare() {
    if (m_picture.ShowsFrame()) {
        return;  // each frame says it as it is shown
    }
    const fw::Picture* shown = ShownPicture();
    if (shown == nullptr || !m_keyed) {
        SetItemText(IDC_KP_PICTURE_SHARE, L"No picture");
        return;
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(shown->width) * shown->height;
    const std::uint64_t keyed = m_picture.CountKeyedPixels(*m_keyed);
    SetItemText(IDC_KP_PICTURE_SHARE, (Sentence() << settings::PictureShareText(keyed, pixels)).Text());
    ShowMarkShares();
}

void KeyPreviewDlg::ShowSelection() {
    const std::optional<settings::SampleRect>& selection = m_picture.Selection();
    if (ShownPicture() == nullptr) {
        SetItemText(IDC_KP_SELECTION,
                    m_picture.ShowsFrame() ? L"None: Freeze the camera's picture to mark it" : L"None");
    } else if (!selection) {
        SetItemText(IDC_KP_SELECTION, L"None: drag a rectangle on the picture (Ctrl+A there: all of it)");
    } else {
        SetItemText(IDC_KP_SELECTION, MarksText());
    }
    m_btnFit.EnableWindow(CanFit());
    ShowMarkShares();
}

// A fit goes into the page's boxes as if typed, which only a user of a
// device the page takes can do: without one they are disabled.
bool KeyPreviewDlg::CanFit() const {
    return ShownPicture() != nullptr && HasBackdrop() && m_page.RangeControlsEnabled();
}

void KeyPreviewDlg::FollowPageEnabled() {
    if (m_hWnd != nullptr) {
        m_btnFit.EnableWindow(CanFit());
    }
}

void KeyPreviewDlg::OnBnClickedOpen() {
    if (Busy()) {
        return;
    }
    m_choosingFile = true;
    const std::optional<std::wstring> path = m_choosePicture(m_hWnd);
    m_choosingFile = false;
    if (!path || m_hWnd == nullptr) {
        return;  // cancelled, or the window went while the dialog was up
    }
    TakePicture(fw::DecodePictureFile(*path), *path, L"Open picture");
}

void KeyPreviewDlg::OnDropFiles(HDROP drop) {
    const fw::DropHandle dropped(drop);
    const std::vector<std::wstring> files = fw::FilesOf(dropped.Get());
    if (files.empty() || Busy()) {
        return;
    }
    // The first file of several: the preview shows one picture.
    TakePicture(fw::DecodePictureFile(files.front()), files.front(), L"Drop a picture");
}

void KeyPreviewDlg::OnBnClickedPaste() {
    if (Busy()) {
        return;
    }
    fw::PastedPicture pasted = fw::PastePicture(m_hWnd);
    TakePicture(std::move(pasted.read), pasted.name, L"Paste");
}

bool KeyPreviewDlg::PreTranslateKeyboard(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != 'V' || ::GetKeyState(VK_CONTROL) >= 0 ||
        ::GetKeyState(VK_MENU) < 0) {
        return false;
    }
    // A box the user types in pastes text as usual.
    wchar_t className[16] = {};
    ::GetClassNameW(message.hwnd, className, static_cast<int>(std::size(className)));
    if (::lstrcmpiW(className, L"Edit") == 0 &&
        (::GetWindowLongPtrW(message.hwnd, GWL_STYLE) & ES_READONLY) == 0) {
        return false;
    }
    OnBnClickedPaste();
    return true;
}

// The screen as it is, with the tool's windows out of the way as the picker
// does it: the main window minimised, this one hidden, until the capture.
void KeyPreviewDlg::OnBnClickedCapture() {
    if (Busy()) {
        return;
    }
    if (::SetTimer(m_hWnd, kCaptureTimer, kCaptureDelayMs, nullptr) == 0) {
        Complain(L"Capture screen", L"The screen cannot be captured now; try again.");
        return;
    }
    m_capturing = true;
    ShowWindow(SW_HIDE);
    ::ShowWindow(::GetWindow(m_hWnd, GW_OWNER), SW_MINIMIZE);
}

void KeyPreviewDlg::OnTimer(UINT_PTR id) {
    if (id == kFrameRateTimer) {
        ShowCameraTexts();
        return;
    }
    if (id == kCatchUpTimer) {
        OnCameraFrame();
        return;
    }
    if (id != kCaptureTimer || !m_capturing) {
        return;
    }
    ::KillTimer(m_hWnd, kCaptureTimer);
    fw::PictureRead read = fw::CaptureScreen();
    m_capturing = false;
    ::ShowWindow(::GetWindow(m_hWnd, GW_OWNER), SW_RESTORE);
    ShowWindow(SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    TakePicture(std::move(read), L"Screen capture", L"Capture screen");
}

void KeyPreviewDlg::OnBnClickedFit() {
    const wchar_t kAction[] = L"Fit to selection";
    if (!m_page.RangeControlsEnabled()) {
        return;  // greyed: nothing, whoever sends the click
    }
    const fw::Picture* shown = ShownPicture();
    if (shown == nullptr || !HasBackdrop()) {
        Complain(kAction,
                 m_picture.Marks().empty()
                     ? L"Drag a rectangle on the picture first: the range is fitted to the pixels in it."
                     : L"Mark the backdrop too: choose Backdrop and drag a rectangle over it.");
        return;
    }
    const std::optional<double> trim = settings::ParseTrimPercent(m_editTrim.GetWindowText());
    if (!trim) {
        Complain(kAction,
                 L"The trim is a percentage from 0 to below 50, with at most two decimals: 1, 0.5 or 12.25.");
        return;
    }
    // The box's own text: its arrows keep it within 0 to 255, typing need not.
    const std::optional<int> margin =
        settings::ParseMarginText(fw::CWnd(GetDlgItem(IDC_KP_MARGIN)).GetWindowText());
    if (!margin) {
        Complain(kAction, L"The margin is a whole number from 0 to 255.");
        return;
    }
    const std::optional<double> holes = settings::ParseHolesPercent(m_editHoles.GetWindowText());
    if (!holes) {
        Complain(kAction,
                 L"The holes are a percentage of the subject from 0 to 100, with at most two "
                 L"decimals: 0.1, 0 or 2.5.");
        return;
    }
    const settings::MarkedKeyFit fit = settings::FitKeyToMarks(PixelsOf(*shown), app::MarksOf(m_picture),
                                                               settings::FitOptions{*trim, *margin, *holes});
    if (fit.outcome != settings::FitOutcome::Fitted) {
        Complain(kAction, fw::WideFromUtf8(settings::FitOutcomeText(fit.outcome)));
        return;
    }
    m_page.TypeRange(fit.range);
    // The plane moves to the fitted range, where it shows what the fit keys.
    m_sliderY.SetPos(settings::StartingPlaneY(fit.range, std::nullopt), true);
    SetItemText(IDC_KP_FIT_NOTE, app::FitNote(fit));
}
