// A control of the program's own kind, drawn and driven by its class. Its
// window comes from the dialog template (CONTROL "", id, "ClassName", ...);
// the class registers the window class before the dialog is made, and the
// dialog attaches the object to its control in its data exchange. From then
// on the window's messages reach the object's typed handlers, unpacked here
// in one place; before it and after the window's end they get the system's
// default handling.
#pragma once

#include <windows.h>

#include "framework/Gdi.h"
#include "framework/Window.h"

namespace fw {

class CustomControl : public CWnd {
public:
    CustomControl() = default;
    virtual ~CustomControl();
    CustomControl(const CustomControl&) = delete;
    CustomControl& operator=(const CustomControl&) = delete;

    // Registers the window class once for the process; false when the
    // system refuses it (the dialog that holds such a control then cannot be made).
    static bool RegisterControlClass(const wchar_t* className);
    // Binds this object to the window; null leaves it unbound.
    void AttachControl(HWND control);

protected:
    // Draws the whole client area into `dc`, a bitmap of the client's size
    // that is copied to the screen afterwards: nothing flickers.
    virtual void Paint(HDC dc, const RECT& client) = 0;
    virtual void OnSize() {}
    virtual void OnMouseMove(POINT /*point*/, bool /*leftButtonDown*/) {}
    virtual void OnMouseLeave() {}
    virtual void OnLeftButtonDown(POINT /*point*/) {}
    virtual void OnLeftButtonUp(POINT /*point*/) {}
    // The mouse capture ended, taken by another window or released.
    virtual void OnCaptureLost() {}
    // A keyboard key pressed while the control has the focus; true when the
    // control took it (arrow keys and what it asks for).
    virtual bool OnKeyboardKey(UINT /*key*/) { return false; }
    virtual void OnFocusChanged(bool /*focused*/) { Invalidate(false); }
    // What the control asks of the dialog manager beyond the defaults.
    virtual UINT DialogCode() const { return DLGC_WANTARROWS; }

    bool HasFocus() const { return ::GetFocus() == m_hWnd; }
    // The window's DPI, for sizes drawn in pixels (96 is 100 %).
    UINT Dpi() const;
    // A length of `pixels96` at 96 DPI, at the window's DPI; at least 1.
    int Scaled(int pixels96) const;
    // The font of the dialog around the control, for its texts.
    HFONT DialogFont() const;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintWindow();
    void Detach();

    bool m_trackingLeave = false;
    GdiObject<HBITMAP> m_backBuffer;  // kept between paints of one size
    SIZE m_backSize{};
};

}  // namespace fw
