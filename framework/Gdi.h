// Owners for GDI resources: each releases what it holds when it goes out of
// scope, on every path. None of them can be copied. The owners of a handle
// can be moved; the two that bracket a stretch of drawing (a paint, a
// selection) cannot.
#pragma once

#include <windows.h>

#include "framework/portable/UniqueHandle.h"

namespace fw {

namespace gdi_detail {

// A window's DC goes back to ReleaseDC with its window.
struct WindowDC {
    HWND window;
    HDC dc;
};
inline void ReleaseWindowDC(WindowDC held) {
    ::ReleaseDC(held.window, held.dc);
}
struct NoWindowDC {
    static WindowDC Empty() noexcept { return {}; }
    static bool Matches(const WindowDC& held) noexcept { return held.dc == nullptr; }
};

// An object selected into a DC: the one it took the place of goes back.
struct Selection {
    HDC dc;
    HGDIOBJ previous;
};
inline void PutBack(Selection held) {
    ::SelectObject(held.dc, held.previous);
}
// SelectObject gives null or HGDI_ERROR when it selected nothing.
struct NoSelection {
    static Selection Empty() noexcept { return {}; }
    static bool Matches(const Selection& held) noexcept {
        return held.previous == nullptr || held.previous == HGDI_ERROR;
    }
};

}  // namespace gdi_detail

// BeginPaint and EndPaint tied to a scope. Not movable: EndPaint ends the
// painting of the WM_PAINT that BeginPaint began, so the painting never
// leaves its handler's scope.
class CPaintDC {
public:
    explicit CPaintDC(HWND hwnd) : m_hWnd(hwnd), m_hDC(::BeginPaint(hwnd, &m_paint)) {}
    ~CPaintDC() { ::EndPaint(m_hWnd, &m_paint); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }

private:
    HWND m_hWnd;
    PAINTSTRUCT m_paint{};
    HDC m_hDC;
};

// A device context of this program's own making, deleted with DeleteDC.
class OwnedDC : public UniqueHandle<HDC, &::DeleteDC> {
public:
    using UniqueHandle::UniqueHandle;

    HDC GetSafeHdc() const { return Get(); }
};

// A device context for a whole device (L"DISPLAY": the screen), from CreateDCW.
class CreatedDC : public OwnedDC {
public:
    explicit CreatedDC(const wchar_t* driver) : OwnedDC(::CreateDCW(driver, nullptr, nullptr, nullptr)) {}
};

// The device context of a window's client area, from GetDC, given back with
// ReleaseDC. (A whole window's, frame included, would come from GetWindowDC.)
class CClientDC {
public:
    explicit CClientDC(HWND hwnd) : m_dc(gdi_detail::WindowDC{hwnd, ::GetDC(hwnd)}) {}

    HDC GetSafeHdc() const { return m_dc.Get().dc; }

private:
    UniqueHandle<gdi_detail::WindowDC, &gdi_detail::ReleaseWindowDC, gdi_detail::NoWindowDC> m_dc;
};

// An owned GDI object (brush, pen, bitmap, ...), deleted with DeleteObject.
template <class Handle>
using GdiObject = UniqueHandle<Handle, &::DeleteObject>;

// Selects an object into a DC and puts the previous one back at scope end.
// Not movable: the selections into a DC are undone in the reverse order of
// their making, which only scopes keep. Undone in another order, they would
// leave an object selected that its owner then deletes.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object)
        : m_selection(gdi_detail::Selection{dc, ::SelectObject(dc, object)}) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    UniqueHandle<gdi_detail::Selection, &gdi_detail::PutBack, gdi_detail::NoSelection> m_selection;
};

// Drawing off screen: a bitmap like `target`'s, `width` x `height`, selected
// into a memory DC of its own. A paint handler draws there and copies the
// whole to the window at once, so no half-drawn state ever shows. When
// either cannot be made, GetSafeHdc() is null and nothing is drawn.
class MemoryDC {
public:
    MemoryDC(HDC target, int width, int height);
    // The same with a bitmap of the caller's (a DIB section, whose bits it
    // reads), which the object then owns.
    MemoryDC(HDC target, GdiObject<HBITMAP> bitmap, int width, int height);
    // The same with a bitmap that the caller keeps, for a back buffer kept
    // between paints. Null: no DC.
    MemoryDC(HDC target, HBITMAP kept, int width, int height);
    MemoryDC(MemoryDC&&) noexcept = default;
    MemoryDC& operator=(MemoryDC&&) noexcept = default;

    HDC GetSafeHdc() const { return m_buffer.Get().dc; }
    // Copies the bitmap to `target`, its top left at (x, y).
    void CopyTo(HDC target, int x, int y) const;

private:
    // The DC, what the bitmap took the place of in it, and the bitmap when
    // it is this object's own. One owner for all three: they are freed in one
    // order only, also when another MemoryDC is assigned over this one.
    struct Buffer {
        HDC dc;
        HGDIOBJ previous;
        HBITMAP owned;
    };
    struct NoBuffer {
        static Buffer Empty() noexcept { return {}; }
        static bool Matches(const Buffer& held) noexcept {
            return held.dc == nullptr && held.owned == nullptr;
        }
    };
    // `bitmap` selected into a new DC like `target`; none when either is null
    // or the DC cannot be made.
    static Buffer Selected(HDC target, HBITMAP bitmap);
    static void Free(Buffer held);

    UniqueHandle<Buffer, &Free, NoBuffer> m_buffer;
    int m_width;
    int m_height;
};

// Fills a rectangle with one solid colour without leaving a brush behind.
void FillSolidRect(HDC dc, int x, int y, int width, int height, COLORREF colour);

}  // namespace fw
