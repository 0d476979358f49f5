// The key preview window: what the chroma key page's range keys, seen without
// the device. It follows the page's Bottom and Top as they stand, which is
// what the page's Set sends, at every change of one of its boxes; shows the
// keyed colours on the Cb-Cr plane, their share of all colours and the named
// colours they take; checks a picture, or a camera's live picture frame by
// frame, against them; and fits a range to a selection of the picture or of
// a frozen frame, into the page's boxes.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/keypreview/KeyPictureControl.h"
#include "app/keypreview/KeyPlaneControl.h"
#include "app/keypreview/NamedColourStrip.h"
#include "capture/CameraStream.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Picture.h"
#include "pages/chroma/ChromaPage.h"
#include "settings/key/FrameRate.h"
#include "settings/key/KeyedColours.h"

class KeyPreviewDlg : public fw::CDialogEx {
public:
    // The picture file the user picks for "Open picture", or nothing when
    // they cancel: the tool's own file dialog, which the window's owner gives.
    using PictureFileChooser = std::optional<std::wstring> (*)(HWND owner);

    KeyPreviewDlg(CQuorvinDlg& page, PictureFileChooser choosePicture);
    ~KeyPreviewDlg() override;

    // Opens the window, owned by `owner`, or brings it to the front when it
    // is open already. False when it cannot be made.
    bool Open(HWND owner);

    // The chroma key page's range controls were enabled or disabled: "Fit to
    // selection", which types into them, follows.
    void FollowPageEnabled();

    // The picture shown, if any: the still picture, or with the camera
    // chosen the frame frozen. None while the camera's frames show live.
    const fw::Picture* ShownPicture() const;

    // The camera's frames shown live since it was chosen, and what its sink
    // counted meanwhile: the frames it delivered, of which the ones replaced
    // before they were taken went unshown.
    struct LiveCounts {
        std::uint64_t shown = 0;
        capture::FrameCounts sink;
    };
    LiveCounts LiveFrameCounts() const;
    // The camera's frame shown last, live or frozen; without bytes before the first.
    const capture::VideoFrame& LiveFrame() const { return m_frame; }
    // The live frame whose share of pixels keyed "In the picture" gives:
    // counted on a stream's first frame, on the first with another range,
    // and a few times a second.
    std::uint64_t ShareFrameNumber() const { return m_shareFrame; }
    // Told of each live frame as it is shown: its number in its stream and
    // the range it was keyed with.
    std::function<void(std::uint64_t number, const settings::ChromaKeyBounds& range)> onFrameShown;

    KeyPlaneControl m_plane;
    KeyPictureControl m_picture;
    NamedColourStrip m_namedColours;

protected:
    void DoDataExchange(fw::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}                        // Enter does nothing
    void OnCancel() override { DestroyWindow(); }  // Escape and the close box
    bool PreTranslateKeyboard(const MSG& message) override;
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT kFollowPageMessage = WM_APP + 1;
    static constexpr UINT kCameraFrameMessage = WM_APP + 2;
    static constexpr UINT_PTR kCaptureTimer = 1;
    static constexpr UINT_PTR kFrameRateTimer = 2;
    static constexpr UINT_PTR kCatchUpTimer = 3;

    enum class Source { Picture, Camera };

    // Following the page and the plane (KeyPreviewDlg.cpp)
    void PostFollowPage();
    void FollowPage();
    void ShowPlane();
    void ShowPlanePoint(std::optional<KeyPlaneControl::Cell> cell);
    void ShowPicturePoint(std::optional<KeyPictureControl::Pixel> pixel);
    void ShowNamedColours();
    void PlaceBeside(HWND owner);
    void SetItemText(int id, const std::wstring& text) const;
    void OnHScroll(UINT code, UINT position, HWND scrollBar);
    void OnShowWindow(bool show, UINT status);
    void OnDestroy();

    // Pictures and the fit (KeyPreviewPicture.cpp)
    bool Busy() const { return m_capturing || m_choosingFile; }
    const fw::Picture* StillPicture() const { return m_pictureShown ? &*m_pictureShown : nullptr; }
    void TakePicture(fw::PictureRead read, const std::wstring& name, const wchar_t* action);
    void ShowPictureTexts(const std::wstring& name);
    void ShowPictureShare();
    void ShowSelection();
    bool CanFit() const;
    void OnBnClickedOpen();
    void OnBnClickedPaste();
    void OnBnClickedCapture();
    void OnTimer(UINT_PTR id);
    void OnDropFiles(HDROP drop);
    void OnBnClickedFit();
    void Complain(const wchar_t* action, const std::wstring& text) const;

    // The camera as the source (KeyPreviewCamera.cpp)
    void OnBnClickedSourcePicture();
    void OnBnClickedSourceCamera();
    void OnCameraChosen();
    void OnCameraListOpened();
    void OnBnClickedFreeze();
    void OnCameraFrame();
    void ShowSourceControls();
    void UsePictureSource();
    void LetGoOfCamera();
    void ListCameras();
    void StartCamera(bool keepFrozen);
    void StopCamera();
    void ShowLiveFrame();
    void YieldToTheUser();
    void Freeze();
    void ShowCameraTexts();

    // The backdrop and the subject marked on the picture (KeyPreviewMarks.cpp)
    void OnBnClickedDrawBackdrop();
    void OnBnClickedDrawSubject();
    void OnBnClickedClearMarks();
    void ShowMarkShares();
    std::wstring MarksText() const;
    bool HasBackdrop() const;

    CQuorvinDlg& m_page;
    PictureFileChooser m_choosePicture;
    std::optional<settings::KeyedColours> m_keyed;  // the page's range, as last followed
    std::optional<settings::YCbCr> m_reference;
    bool m_followPosted = false;
    std::optional<KeyPlaneControl::Cell> m_planePoint;
    std::optional<fw::Picture> m_pictureShown;  // the one decoded copy
    std::wstring m_pictureName;                 // where it came from: a path, "Pasted picture"
    bool m_capturing = false;
    bool m_choosingFile = false;

    // The camera, when it is the source.
    Source m_source = Source::Picture;
    std::vector<capture::Camera> m_cameras;  // as the list shows them, the device's own first
    std::wstring m_cameraProblem;            // why there is none to choose, when there is none
    std::unique_ptr<capture::CameraStream> m_stream;
    bool m_streamEndShown = false;        // its end, once it ended, is in the texts
    capture::VideoFrame m_frame;          // the frame shown live last
    std::optional<fw::Picture> m_frozen;  // the frame frozen, shown as a still picture
    std::uint64_t m_frozenNumber = 0;
    bool m_live = false;              // frames are shown as they come
    std::uint64_t m_framesShown = 0;  // of this stream
    settings::FrameRate m_frameRate;
    double m_rateShownAt = 0.0;                             // when the state line last said the rate
    std::optional<settings::ChromaKeyBounds> m_shareRange;  // the range of the share shown
    double m_shareShownAt = 0.0;
    std::uint64_t m_shareFrame = 0;

    fw::CSliderCtrl m_sliderY;
    fw::CEdit m_editTrim;
    fw::CEdit m_editHoles;
    fw::CWnd m_spinMargin;
    fw::CButton m_btnFit;
    fw::CWnd m_cameraList;
    fw::CButton m_btnFreeze;
};
