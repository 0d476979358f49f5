/*
 * Connects a window made by a dialog template to a C++ object and turns its messages into virtual
 * calls. The window's user data holds the object's pointer and m_hWnd holds the window; WindowProc
 * calls the object only when both agree. AttachControl sets up this pair and Detach ends it, on a
 * new attachment, at the window's end or in the destructor. Painting goes through a bitmap that is
 * kept between paints and replaced when the client size changes.
 */
#include "framework/CustomControl.h"

#include <windowsx.h>

#include "framework/Dialog.h"
#include "framework/Gdi.h"

namespace fw {

// The window may outlive the object, so its pointer to the object must go first.
CustomControl::~CustomControl() {
    Detach();
}

// A class already registered under this name counts as success, so calling this again is harmless.
// AttachControl later checks the window procedure, so a class of the same name with another
// procedure is not taken for ours.
bool CustomControl::RegisterControlClass(const wchar_t* className) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (::GetClassInfoExW(ResourceInstance(), className, &existing)) {
        return true;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Redrawn whole on every size change; double clicks come as two clicks.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &CustomControl::WindowProc;
    windowClass.hInstance = ResourceInstance();
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    return ::RegisterClassExW(&windowClass) != 0;
}

void CustomControl::AttachControl(HWND control) {
    Detach();
    if (control == nullptr || ::GetClassLongPtrW(control, GCLP_WNDPROC) !=
                                  reinterpret_cast<ULONG_PTR>(&CustomControl::WindowProc)) {
        return;  // not a window of ours: left alone
    }
    m_hWnd = control;
    ::SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The size messages sent before the binding got default handling, so the object learns of its
    // size here. m_hWnd is already set, and OnSize can ask the window for its client area.
    OnSize();
    Invalidate(false);
}

// Clears the window's pointer only if it still names this object: when a second object has been
// attached to the same window, the first one's end must not unbind it.
void CustomControl::Detach() {
    m_backBuffer.Reset();
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd) &&
        ::GetWindowLongPtrW(m_hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    }
    m_hWnd = nullptr;
}

UINT CustomControl::Dpi() const {
    const UINT dpi = m_hWnd != nullptr ? ::GetDpiForWindow(m_hWnd) : 0;
    return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// MulDiv rounds to the nearest pixel: 10 at 144 DPI gives 15. A result of zero or less becomes 1,
// so a thin line does not vanish.
int CustomControl::Scaled(int pixels96) const {
    const int scaled = ::MulDiv(pixels96, static_cast<int>(Dpi()), USER_DEFAULT_SCREEN_DPI);
    return scaled > 0 ? scaled : 1;
}

HFONT CustomControl::DialogFont() const {
    return reinterpret_cast<HFONT>(::SendMessageW(::GetParent(m_hWnd), WM_GETFONT, 0, 0));
}

LRESULT CALLBACK CustomControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<CustomControl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (control == nullptr || control->m_hWnd != hwnd) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // The last message a window gets. Detach clears m_hWnd, so the default handling must use the
    // hwnd parameter.
    if (message == WM_NCDESTROY) {
        control->Detach();
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return control->HandleMessage(message, wParam, lParam);
}

void CustomControl::PaintWindow() {
    const CPaintDC paint(m_hWnd);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    const RECT client = GetClientRect();
    // The back buffer is kept while the size stays: making a bitmap at each
    // paint costs about as much as what the controls draw into it.
    if (m_backBuffer.Get() == nullptr || m_backSize.cx != client.right || m_backSize.cy != client.bottom) {
        // An empty client area has no bitmap to make; the null result is tried again at the next
        // paint.
        m_backBuffer =
            GdiObject<HBITMAP>(client.right > 0 && client.bottom > 0
                                   ? ::CreateCompatibleBitmap(paint.GetSafeHdc(), client.right, client.bottom)
                                   : nullptr);
        m_backSize = SIZE{client.right, client.bottom};
    }
    const MemoryDC back(paint.GetSafeHdc(), m_backBuffer.Get(), client.right, client.bottom);
    if (back.GetSafeHdc() == nullptr) {
        return;
    }
    Paint(back.GetSafeHdc(), client);
    back.CopyTo(paint.GetSafeHdc(), 0, 0);
}

LRESULT CustomControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Unpacked for each message but meaningful only for the mouse ones. These macros keep the
    // sign: with the mouse captured, a point left of the window has a negative x, which LOWORD
    // would turn into a large positive one.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_PAINT:
            PaintWindow();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // Paint covers every pixel
        case WM_SIZE:
            OnSize();
            return 0;
        case WM_GETDLGCODE:
            return DialogCode();
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            OnFocusChanged(message == WM_SETFOCUS);
            return 0;
        case WM_MOUSEMOVE:
            // The system drops the request once it has sent WM_MOUSELEAVE, so that message clears
            // the flag and the next move asks again.
            if (!m_trackingLeave) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
                m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
            }
            OnMouseMove(point, (wParam & MK_LBUTTON) != 0);
            return 0;
        case WM_MOUSELEAVE:
            m_trackingLeave = false;
            OnMouseLeave();
            return 0;
        case WM_LBUTTONDOWN:
            // The system does not focus a plain window on a click. SetFocus sends its messages at
            // once, so OnFocusChanged runs before OnLeftButtonDown.
            if ((::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_TABSTOP) != 0) {
                ::SetFocus(m_hWnd);
            }
            OnLeftButtonDown(point);
            return 0;
        case WM_LBUTTONUP:
            OnLeftButtonUp(point);
            return 0;
        // ReleaseCapture sends this too, so a handler that releases the capture gets OnCaptureLost
        // before that call returns.
        case WM_CAPTURECHANGED:
            OnCaptureLost();
            return 0;
        case WM_KEYDOWN:
            if (OnKeyboardKey(static_cast<UINT>(wParam))) {
                return 0;
            }
            break;
        default:
            break;
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

}  // namespace fw
