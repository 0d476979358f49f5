// Owners for GDI resources: each releases what it holds when it goes out of
// scope, on every path. None of them can be copied.
#pragma once

#include <windows.h>

#include <utility>

namespace fw {

// BeginPaint and EndPaint tied to a scope.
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
class OwnedDC {
public:
    explicit OwnedDC(HDC dc) : m_hDC(dc) {}
    ~OwnedDC() {
        if (m_hDC != nullptr) {
            ::DeleteDC(m_hDC);
        }
    }
    OwnedDC(const OwnedDC&) = delete;
    OwnedDC& operator=(const OwnedDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }

private:
    HDC m_hDC;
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
    explicit CClientDC(HWND hwnd) : m_hWnd(hwnd), m_hDC(::GetDC(hwnd)) {}
    ~CClientDC() {
        if (m_hDC != nullptr) {
            ::ReleaseDC(m_hWnd, m_hDC);
        }
    }
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }

private:
    HWND m_hWnd;
    HDC m_hDC;
};

// An owned GDI object (brush, pen, bitmap, ...), deleted with DeleteObject.
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : m_handle(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(GdiObject&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle Get() const { return m_handle; }
    void Reset() {
        if (m_handle != nullptr) {
            ::DeleteObject(m_handle);
            m_handle = nullptr;
        }
    }

private:
    Handle m_handle = nullptr;
};

// Selects an object into a DC and puts the previous one back at scope end.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : m_hDC(dc), m_previous(::SelectObject(dc, object)) {}
    ~SelectGuard() {
        if (m_previous != nullptr && m_previous != HGDI_ERROR) {
            ::SelectObject(m_hDC, m_previous);
        }
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_previous;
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
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    // Copies the bitmap to `target`, its top left at (x, y).
    void CopyTo(HDC target, int x, int y) const;

private:
    void Select(HDC target, HBITMAP bitmap);

    HDC m_hDC = nullptr;
    GdiObject<HBITMAP> m_bitmap;
    HGDIOBJ m_previous = nullptr;
    int m_width;
    int m_height;
};

// Fills a rectangle with one solid colour without leaving a brush behind.
void FillSolidRect(HDC dc, int x, int y, int width, int height, COLORREF colour);

}  // namespace fw
