// RGBSET_Page, the background colour page: when the dedicated background
// colour shows, and which colour it is.
#pragma once

#include <windows.h>

#include <span>

#include "device/portable/Registers.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"

class RGBSET_Page : public fw::CDialogEx {
public:
    RGBSET_Page();
    ~RGBSET_Page() override;

    // Puts the colour boxes back to "0", black, and repaints the swatch; the
    // radio buttons keep their state.
    void ResetDisplays();
    // Shows a background block as a Read shows what it read: the mode's radio
    // button and the colour as R, G, B, with its swatch.
    void ShowBackgroundSettings(const device::BackgroundSettings& record);
    // The page's controls that work only with a device attached.
    static std::span<const int> DeviceControlIds();

    // Draws the swatch of the colour the three edits hold into `dc`, in the
    // page's client coordinates.
    void DrawColourPreview(HDC dc) const;

    fw::CEdit m_editR;
    fw::CEdit m_editG;
    fw::CEdit m_editB;
    fw::CButton m_radioFollow;
    fw::CButton m_radioAlwaysOn;
    fw::CButton m_btnRead;
    fw::CButton m_btnSet;

protected:
    void DoDataExchange(fw::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}  // Enter does nothing on the page
    DECLARE_MESSAGE_MAP()

private:
    void OnBnClickedSet();
    void OnBnClickedRead();
    void OnEnKillfocusR() { ApplyFocusLoss(m_editR); }
    void OnEnKillfocusG() { ApplyFocusLoss(m_editG); }
    void OnEnKillfocusB() { ApplyFocusLoss(m_editB); }
    void ApplyFocusLoss(const fw::CEdit& edit);
    void OnPaint();
};

extern RGBSET_Page* g_pBackgroundPage;
