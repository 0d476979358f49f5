// The key preview's camera: chosen as the source instead of a picture, its
// frames keyed one by one as they come, at the camera's rate, with the range
// as it stands when each is shown; frozen, a frame is a still picture that
// the backdrop and the subject are marked on and fitted to. The camera's
// graph runs on its own capture thread; this window only takes the newest
// frame when told that one waits, and hands a stream it is done with to a
// thread of its own to stop, so capture never holds it up.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "app/keypreview/KeyPreviewDlg.h"
#include "app/keypreview/Sentence.h"
#include "capture/BackgroundStop.h"
#include "capture/key/CameraFrame.h"
#include "res/resource.h"
#include "settings/DeviceIdentity.h"
#include "settings/key/KeyShare.h"

namespace {

using app::Sentence;

// How often the state line says the rate anew: often enough to follow a
// camera that slows down, seldom enough to read.
constexpr UINT kFrameRateMs = 500;
// How often the share of a live frame's pixels keyed is counted anew while
// the range stays.
constexpr UINT kShareMs = 250;

double Seconds() {
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    ::QueryPerformanceCounter(&counter);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The device's own cameras first, in DirectShow's order, then every other.
std::vector<capture::Camera> DevicesFirst(std::vector<capture::Camera> cameras) {
    std::stable_partition(cameras.begin(), cameras.end(), [](const capture::Camera& camera) {
        return settings::IsQrt48CameraPath(camera.devicePath);
    });
    return cameras;
}

}  // namespace

const fw::Picture* KeyPreviewDlg::ShownPicture() const {
    if (m_source == Source::Camera) {
        return m_frozen ? &*m_frozen : nullptr;
    }
    return StillPicture();
}

KeyPreviewDlg::LiveCounts KeyPreviewDlg::LiveFrameCounts() const {
    LiveCounts counts;
    counts.shown = m_framesShown;
    if (m_stream) {
        counts.sink = m_stream->Counts();
    }
    return counts;
}

// The picture's buttons or the camera's list and Freeze, in the same place.
void KeyPreviewDlg::ShowSourceControls() {
    const bool camera = m_source == Source::Camera;
    for (const int id : {IDC_KP_OPEN, IDC_KP_PASTE, IDC_KP_CAPTURE}) {
        ::ShowWindow(GetDlgItem(id), camera ? SW_HIDE : SW_SHOWNA);
    }
    for (const int id : {IDC_KP_CAMERA, IDC_KP_FREEZE, IDC_KP_CAMERA_STATE}) {
        ::ShowWindow(GetDlgItem(id), camera ? SW_SHOWNA : SW_HIDE);
    }
    ::CheckRadioButton(m_hWnd, IDC_KP_SOURCE_PICTURE, IDC_KP_SOURCE_CAMERA,
                       camera ? IDC_KP_SOURCE_CAMERA : IDC_KP_SOURCE_PICTURE);
}

void KeyPreviewDlg::LetGoOfCamera() {
    StopCamera();
    m_picture.SetPicture(nullptr);  // never a moment with a view of a freed frame
    m_frozen.reset();
    m_frame = capture::VideoFrame{};
    m_cameras.clear();
    m_cameraList.SendMessage(CB_RESETCONTENT);
    m_source = Source::Picture;
}

void KeyPreviewDlg::OnBnClickedSourcePicture() {
    if (m_source == Source::Picture) {
        return;
    }
    UsePictureSource();
}

// Back to the still picture as it was: the camera is let go, and its frozen
// frame with it.
void KeyPreviewDlg::UsePictureSource() {
    LetGoOfCamera();
    ShowSourceControls();
    m_picture.SetEmptyText(L"");
    m_picture.SetPicture(StillPicture());
    ShowPictureTexts(m_pictureName);
}

// Chosen again, the camera's list is made anew: a camera plugged in since shows up.
void KeyPreviewDlg::OnBnClickedSourceCamera() {
    if (Busy()) {
        return;
    }
    if (m_source == Source::Camera && m_stream && !m_stream->EndText()) {
        ListCameras();  // the camera streaming goes on
        return;
    }
    if (m_source == Source::Picture) {
        m_source = Source::Camera;
        ShowSourceControls();
        m_picture.SetPicture(nullptr);
    }
    ListCameras();
    StartCamera(false);
}

void KeyPreviewDlg::ListCameras() {
    const capture::Camera chosen = m_stream ? m_stream->Source() : capture::Camera{};
    capture::CameraListing listing = capture::ListCameras();
    m_cameras = listing.outcome == capture::CameraListing::Outcome::Listed
                    ? DevicesFirst(std::move(listing.cameras))
                    : std::vector<capture::Camera>{};
    m_cameraProblem = listing.outcome != capture::CameraListing::Outcome::Listed ? listing.message
                      : m_cameras.empty() ? L"No camera found on this PC."
                                          : L"";
    m_cameraList.SendMessage(CB_RESETCONTENT);
    int selected = m_cameras.empty() ? -1 : 0;
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        m_cameraList.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_cameras[i].name.c_str()));
        if (m_stream && m_cameras[i] == chosen) {
            selected = static_cast<int>(i);
        }
    }
    m_cameraList.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(selected));
    m_cameraList.EnableWindow(!m_cameras.empty());
}

// The list as it drops down: the cameras there are now, the one streaming
// still chosen.
void KeyPreviewDlg::OnCameraListOpened() {
    if (m_source == Source::Camera) {
        ListCameras();
    }
}

void KeyPreviewDlg::OnCameraChosen() {
    if (m_source != Source::Camera) {
        return;
    }
    const LRESULT index = m_cameraList.SendMessage(CB_GETCURSEL);
    if (index < 0 || static_cast<std::size_t>(index) >= m_cameras.size() ||
        (m_stream && m_stream->Source() == m_cameras[static_cast<std::size_t>(index)])) {
        return;
    }
    StartCamera(false);
}

// The camera chosen in the list, streaming from now on; the one before is
// let go first. With `keepFrozen` the frozen frame stays until the first
// frame comes: a camera that does not come back leaves it shown.
void KeyPreviewDlg::StartCamera(bool keepFrozen) {
    StopCamera();
    if (!keepFrozen) {
        m_picture.SetPicture(nullptr);
        m_frozen.reset();
    }
    m_framesShown = 0;
    m_frameRate.Reset();
    m_shareRange.reset();
    m_shareFrame = 0;
    m_streamEndShown = false;
    m_live = true;
    const LRESULT index = m_cameraList.SendMessage(CB_GETCURSEL);
    if (index >= 0 && static_cast<std::size_t>(index) < m_cameras.size()) {
        m_stream = std::make_unique<capture::CameraStream>(m_cameras[static_cast<std::size_t>(index)],
                                                           capture::StreamRequest{},
                                                           capture::FrameNotice{m_hWnd, kCameraFrameMessage});
        ::SetTimer(m_hWnd, kFrameRateTimer, kFrameRateMs, nullptr);
    }
    ShowPictureTexts(m_pictureName);
}

// Let go of at once; the graph is torn down on a thread of its own.
void KeyPreviewDlg::StopCamera() {
    if (m_hWnd != nullptr) {
        ::KillTimer(m_hWnd, kFrameRateTimer);
        ::KillTimer(m_hWnd, kCatchUpTimer);
    }
    capture::StopInBackground(std::move(m_stream));
    m_live = false;
}

// A frame waits, or the stream ended. Only the newest is taken; a frozen
// picture takes none, and the camera's sink replaces what waits meanwhile.
void KeyPreviewDlg::OnCameraFrame() {
    ::KillTimer(m_hWnd, kCatchUpTimer);
    if (!m_stream || m_source != Source::Camera) {
        return;  // a stream let go of says its end
    }
    if (m_live && m_stream->Take(m_frame)) {
        if (m_frozen) {  // a camera come back after Go live
            m_picture.SetPicture(nullptr);
            m_frozen.reset();
        }
        ShowLiveFrame();
        YieldToTheUser();
    }
    if (!m_streamEndShown && m_stream->EndText()) {
        m_streamEndShown = true;
        ::KillTimer(m_hWnd, kFrameRateTimer);
        // Its last frame stays, frozen: still to be marked and fitted to.
        if (m_live && m_picture.ShowsFrame()) {
            Freeze();
        }
        m_live = false;
        ShowPictureTexts(m_pictureName);
    }
}

// A frame came while this one was shown: the camera is faster than this PC.
// A posted message goes before the user's input and every paint, so taking
// it at once, frame after frame, would shut them out; while they wait, the
// next frame waits for a timer instead, which comes after them. The window's
// own texts are painted first, so that only others' paints and input defer it.
void KeyPreviewDlg::YieldToTheUser() {
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (HIWORD(::GetQueueStatus(QS_INPUT | QS_PAINT)) == 0) {
        return;
    }
    MSG waiting;
    if (::PeekMessageW(&waiting, m_hWnd, kCameraFrameMessage, kCameraFrameMessage, PM_REMOVE)) {
        ::SetTimer(m_hWnd, kCatchUpTimer, USER_TIMER_MINIMUM, nullptr);
    }
}

// The frame keyed into the view. Its share is counted over all its pixels,
// which costs what keying a whole frame costs, so not at every frame: on the
// first, on the first with another range, and then a few times a second,
// as often as a changing figure can be read.
void KeyPreviewDlg::ShowLiveFrame() {
    if (!m_keyed) {
        return;
    }
    const bool first = !m_picture.ShowsFrame();
    const double now = Seconds();
    const bool count = first || !m_shareRange || !(*m_shareRange == m_keyed->Range()) ||
                       now - m_shareShownAt >= kShareMs / 1000.0;
    const std::optional<std::uint64_t> keyed =
        m_picture.ShowFrame(capture::FrameView(m_frame), *m_keyed, count);
    if (!m_picture.ShowsFrame()) {
        return;  // a frame that does not hold its format: nothing to show
    }
    ++m_framesShown;
    m_frameRate.Shown(now);
    if (keyed) {
        const std::uint64_t pixels = static_cast<std::uint64_t>(m_frame.format.width) *
                                     static_cast<std::uint64_t>(m_frame.format.height);
        SetItemText(IDC_KP_PICTURE_SHARE, (Sentence() << settings::PictureShareText(*keyed, pixels)).Text());
        m_shareShownAt = now;
        m_shareRange = m_keyed->Range();
        m_shareFrame = m_frame.number;
    }
    if (first) {
        ShowPictureTexts(m_pictureName);
    } else if (now - m_rateShownAt >= kFrameRateMs / 1000.0) {
        ShowCameraTexts();  // the timer's turn may not come while frames keep coming
    }
    if (onFrameShown) {
        onFrameShown(m_frame.number, m_keyed->Range());
    }
}

void KeyPreviewDlg::OnBnClickedFreeze() {
    if (m_source != Source::Camera) {
        return;
    }
    if (m_live && m_picture.ShowsFrame()) {
        Freeze();
        ShowPictureTexts(m_pictureName);
        return;
    }
    if (m_live || !m_frozen) {
        return;  // nothing shown yet to freeze
    }
    // Go live: from the stream still running, or from the camera anew.
    if (!m_stream || m_stream->EndText()) {
        StartCamera(true);
        return;
    }
    m_live = true;
    if (m_stream->Take(m_frame)) {
        m_picture.SetPicture(nullptr);
        m_frozen.reset();
        ShowLiveFrame();
    }
    ShowPictureTexts(m_pictureName);
}

// The frame shown becomes a still picture: the same pixels, as the frame rule
// makes a picture of it.
void KeyPreviewDlg::Freeze() {
    fw::Picture picture = capture::PictureOfFrame(m_frame);
    m_live = false;
    if (picture.width == 0) {
        return;
    }
    m_picture.SetPicture(nullptr);
    m_frozen = std::move(picture);
    m_frozenNumber = m_frame.number;
    m_picture.SetPicture(&*m_frozen);
}

// The camera's name and size, what it does, and on the view what to do while
// it shows no frame.
void KeyPreviewDlg::ShowCameraTexts() {
    const capture::Camera* camera = m_stream ? &m_stream->Source() : nullptr;
    Sentence name;
    Sentence state;
    if (camera == nullptr) {
        name << L"No camera";
        state << m_cameraProblem;
        m_picture.SetEmptyText(m_cameraProblem.empty() ? L"Choose a camera."
                               : m_cameras.empty()
                                   ? m_cameraProblem + L" Plug one in, then choose Camera again."
                                   : m_cameraProblem);
    } else {
        name << camera->name;
        const std::optional<std::wstring> end = m_stream->EndText();
        if (m_frozen || m_picture.ShowsFrame()) {
            const int width = m_frozen ? static_cast<int>(m_frozen->width) : m_frame.format.width;
            const int height = m_frozen ? static_cast<int>(m_frozen->height) : m_frame.format.height;
            name << L", " << width << L" x " << height << L" pixels";
        }
        if (end && m_frozen) {
            state << *end << L" Its last frame stays; Go live tries the camera again.";
        } else if (end) {
            state << *end;
            m_picture.SetEmptyText(*end);
        } else if (m_frozen && !m_live) {
            state << L"Frozen at frame " << m_frozenNumber << L": mark the backdrop and fit, or Go live.";
        } else if (!m_picture.ShowsFrame()) {
            state << L"Starting the camera...";
            m_picture.SetEmptyText(L"Waiting for the first frame of " + camera->name + L"...");
        } else {
            state << L"Live";
            const double now = Seconds();
            const std::optional<double> newest = m_frameRate.Newest();
            if (const std::optional<double> rate = m_frameRate.PerSecond(now)) {
                state << L", " << settings::FrameRateText(*rate);
            } else if (newest && now - *newest >= 1.0) {
                state << L", no frame for a second";
            }
            m_rateShownAt = now;
        }
    }
    SetItemText(IDC_KP_PICTURE_NAME, name.Text());
    SetItemText(IDC_KP_CAMERA_STATE, state.Text());
    const bool frameShown = m_frozen.has_value() || m_picture.ShowsFrame();
    m_btnFreeze.EnableWindow(frameShown);
    const std::wstring freezeText = m_frozen && !m_live ? L"&Go live" : L"F&reeze";
    if (m_btnFreeze.GetWindowText() != freezeText) {
        m_btnFreeze.SetWindowText(freezeText);
    }
}
