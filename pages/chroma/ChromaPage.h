// CQuorvinDlg, the chroma key page: the keyed range as Bottom and Top Y, Cb,
// Cr, each also shown as R, G, B with a swatch, and the Reference colour
// picked from the screen. Its painting and its picker are ChromaPage*.cpp too.
#pragma once

#include <windows.h>

#include <functional>
#include <span>

#include "device/portable/Registers.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "settings/SettingsBlocks.h"

class CQuorvinDlg : public fw::CDialogEx {
public:
    CQuorvinDlg();
    ~CQuorvinDlg() override;

    // Bring a group's R, G, B, trackbars and swatch in step with its Y, Cb, Cr texts.
    void UpdateBottomGroup();
    void UpdateTopGroup();

    // Bottom and Top as "Set" sends them: each box's value kept to its low
    // eight bits.
    settings::ChromaKeyBounds RangeOnPage() const;

    // What the key preview follows. The observer is called after each change
    // of a Bottom, Top or Reference Y, Cb, Cr box's text, whoever made it
    // (typing, a trackbar, Read, the picker, Load, the reset on removal), and
    // that call is all: none of the page's own rules starts. Empty: nobody.
    void SetKeyBoxObserver(std::function<void()> observer);
    // The Reference's Y, Cb, Cr as its boxes read.
    settings::YCbCr ReferenceOnPage() const;
    // Bottom and Top into their Y, Cb, Cr boxes, then both groups' updaters:
    // the page as if the user had typed them. Nothing is sent until Set.
    void TypeRange(const settings::ChromaKeyBounds& range);
    // Whether Bottom's and Top's boxes and trackbars are enabled: only while
    // a device with firmware 0x0a or later is attached.
    bool RangeControlsEnabled() const;

    // Puts every box and trackbar back to what the page shows when it is
    // created. The caller repaints the page, so that the swatches follow.
    void ResetDisplays();
    // Shows a chroma key range as a Read shows what it read: both groups, the
    // Bottom trackbars, and the Reference back to "0".
    void ShowChromaKey(const device::ChromaKeyRange& range);

    // The page's controls that work only with a device attached, as two
    // lists: the main window enables the button page's controls between them.
    static std::span<const int> DeviceButtonIds();  // Pen, Read, Set
    static std::span<const int> DeviceRangeIds();   // the trackbars and the Y, Cb, Cr boxes

protected:
    void DoDataExchange(fw::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}  // Enter does nothing on the page
    DECLARE_MESSAGE_MAP()

private:
    // A group's controls: Y, Cb, Cr boxes, R, G, B boxes and trackbars (none
    // for the Reference).
    struct GroupControls {
        fw::CEdit CQuorvinDlg::*ycbcr[3];
        fw::CEdit CQuorvinDlg::*rgb[3];
        fw::CSliderCtrl CQuorvinDlg::*sliders[3];
    };
    static const GroupControls kReferenceGroup;
    static const GroupControls kBottomGroup;
    static const GroupControls kTopGroup;

    struct InitialText {
        fw::CEdit CQuorvinDlg::*box;
        const wchar_t* text;
    };
    static const InitialText kInitialTexts[18];

    void UpdateGroup(const GroupControls& group);
    // The focus-loss rule for row `row` (0 Y, 1 Cb, 2 Cr) of the Bottom or Top group.
    void ApplyFocusLoss(const GroupControls& group, int row);

    // Message handlers
    void OnHScroll(UINT code, UINT position, HWND scrollBar);
    void OnNMReleasedcaptureBottom(NMHDR* header, LRESULT* result);
    void OnNMReleasedcaptureTop(NMHDR* header, LRESULT* result);
    void OnEnKillfocusBottomY() { ApplyFocusLoss(kBottomGroup, 0); }
    void OnEnKillfocusBottomCb() { ApplyFocusLoss(kBottomGroup, 1); }
    void OnEnKillfocusBottomCr() { ApplyFocusLoss(kBottomGroup, 2); }
    void OnEnKillfocusTopY() { ApplyFocusLoss(kTopGroup, 0); }
    void OnEnKillfocusTopCb() { ApplyFocusLoss(kTopGroup, 1); }
    void OnEnKillfocusTopCr() { ApplyFocusLoss(kTopGroup, 2); }
    void OnEnChangeKeyBox();
    void OnBnClickedRead();
    void OnBnClickedSet();
    void OnBnClickedPen();
    void OnRawInput(UINT inputCode, HRAWINPUT input);
    void OnDestroy();
    void OnPaint();
    void OnSysCommand(UINT command, LPARAM position);

    // Painting (ChromaPageSwatches.cpp)
    void DrawColourSwatches(HDC dc) const;

    // The screen colour picker (ChromaPagePicker.cpp)
    void RegisterForRawMouseInput() const;
    // The tool's window, which this page sits in.
    fw::CWnd MainWindow() const { return fw::CWnd(::GetAncestor(m_hWnd, GA_ROOT)); }
    void Pick(COLORREF colour);

    fw::CEdit m_editBottomY;
    fw::CEdit m_editBottomCb;
    fw::CEdit m_editBottomCr;
    fw::CEdit m_editBottomR;
    fw::CEdit m_editBottomG;
    fw::CEdit m_editBottomB;
    fw::CEdit m_editRefY;
    fw::CEdit m_editRefCb;
    fw::CEdit m_editRefCr;
    fw::CEdit m_editRefR;
    fw::CEdit m_editRefG;
    fw::CEdit m_editRefB;
    fw::CEdit m_editTopY;
    fw::CEdit m_editTopCb;
    fw::CEdit m_editTopCr;
    fw::CEdit m_editTopR;
    fw::CEdit m_editTopG;
    fw::CEdit m_editTopB;
    fw::CSliderCtrl m_sliderBottomY;
    fw::CSliderCtrl m_sliderBottomCb;
    fw::CSliderCtrl m_sliderBottomCr;
    fw::CSliderCtrl m_sliderTopY;
    fw::CSliderCtrl m_sliderTopCb;
    fw::CSliderCtrl m_sliderTopCr;
    fw::CButton m_btnPen;
    fw::CButton m_btnRead;
    fw::CButton m_btnSet;
    HICON m_hIcon = nullptr;
    std::function<void()> m_keyBoxObserver;
};

extern CQuorvinDlg* g_pChromaPage;
