// The chroma key page: the keyed range as Bottom and Top Y, Cb, Cr, each also
// shown as R, G, B with a swatch, and the Reference colour picked from the screen.
#pragma once

#include <windows.h>

#include "framework/Controls.h"
#include "framework/Dialog.h"

class CQuorvinDlg : public fw::CDialogEx {
public:
    CQuorvinDlg();
    ~CQuorvinDlg() override;

    // Bring a group's R, G, B, trackbars and swatch in step with its Y, Cb, Cr texts.
    void UpdateBottomGroup();
    void UpdateTopGroup();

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

    // One trackbar with the edit box of its row.
    enum class Group { Bottom, Top };
    struct Row {
        fw::CEdit CQuorvinDlg::*edit;
        fw::CSliderCtrl CQuorvinDlg::*slider;
        Group group;
    };
    static const Row kRows[6];

    void UpdateGroup(const GroupControls& group);
    void UpdateGroupOf(Group group);
    void ApplyFocusLoss(const Row& row);

    // Message handlers
    void OnHScroll(UINT code, UINT position, HWND scrollBar);
    void OnNMReleasedcaptureBottom(NMHDR* header, LRESULT* result);
    void OnNMReleasedcaptureTop(NMHDR* header, LRESULT* result);
    void OnEnKillfocusBottomY() { ApplyFocusLoss(kRows[0]); }
    void OnEnKillfocusBottomCb() { ApplyFocusLoss(kRows[1]); }
    void OnEnKillfocusBottomCr() { ApplyFocusLoss(kRows[2]); }
    void OnEnKillfocusTopY() { ApplyFocusLoss(kRows[3]); }
    void OnEnKillfocusTopCb() { ApplyFocusLoss(kRows[4]); }
    void OnEnKillfocusTopCr() { ApplyFocusLoss(kRows[5]); }
    void OnBnClickedRead();
    void OnBnClickedSet();
    void OnBnClickedPen();
    void OnRawInput(UINT inputCode, HRAWINPUT input);
    void OnDestroy();
    void OnPaint();
    void OnSysCommand(UINT command, LPARAM position);

    // Painting (ChromaSwatches.cpp)
    void DrawColourSwatches(HDC dc) const;

    // The screen colour picker (ChromaPicker.cpp)
    void RegisterForRawMouseInput() const;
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
};

extern CQuorvinDlg* g_pChromaPage;
