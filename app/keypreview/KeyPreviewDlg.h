// The key preview window: what the chroma key page's range keys, seen without
// the device. It follows the page's Bottom and Top as they stand, which is
// what the page's Set sends, at every change of one of its boxes; shows the
// keyed colours on the Cb-Cr plane, their share of all colours and the named
// colours they take; checks a picture against them; and fits a range to a
// selection of the picture, into the page's boxes.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "app/keypreview/KeyPictureControl.h"
#include "app/keypreview/KeyPlaneControl.h"
#include "app/keypreview/NamedColourStrip.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Picture.h"
#include "pages/chroma/ChromaPage.h"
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

    // The picture shown, if any.
    const fw::Picture* ShownPicture() const { return m_pictureShown ? &*m_pictureShown : nullptr; }

    KeyPlaneControl m_plane;
    KeyPictureControl m_picture;
    NamedColourStrip m_namedColours;

protected:
    void DoDataExchange(fw::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}                        // Enter does nothing
    void OnCancel() override { DestroyWindow(); }  // Escape and the close box
    bool PreTranslateKey(const MSG& message) override;
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT kFollowPageMessage = WM_APP + 1;
    static constexpr UINT_PTR kCaptureTimer = 1;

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
    void OnDestroy();

    // Pictures and the fit (KeyPreviewPicture.cpp)
    bool Busy() const { return m_capturing || m_choosingFile; }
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

    fw::CSliderCtrl m_sliderY;
    fw::CEdit m_editTrim;
    fw::CEdit m_editHoles;
    fw::CWnd m_spinMargin;
    fw::CButton m_btnFit;
};
