/*
 * Paints solid rectangles and keeps an off-screen drawing surface. Every MemoryDC constructor ends
 * in Select, which pairs a new DC with the bitmap; a null target or bitmap leaves m_hDC null, and
 * CopyTo and the destructor then do nothing.
 */
#include "framework/Gdi.h"

namespace fw {

void FillSolidRect(HDC dc, int x, int y, int width, int height, COLORREF colour) {
    // ExtTextOut with an opaque background is the classic brush-free solid fill.
    const COLORREF previous = ::SetBkColor(dc, colour);
    // The right and bottom edges are exclusive: x 10 with width 5 fills columns 10 to 14.
    const RECT rect{x, y, x + width, y + height};
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    if (previous != CLR_INVALID) {
        ::SetBkColor(dc, previous);
    }
}

// The bitmap is made from `target` because a new memory DC holds a monochrome one.
MemoryDC::MemoryDC(HDC target, int width, int height)
    : MemoryDC(target,
               GdiObject<HBITMAP>(target != nullptr && width > 0 && height > 0
                                      ? ::CreateCompatibleBitmap(target, width, height)
                                      : nullptr),
               width, height) {}

MemoryDC::MemoryDC(HDC target, GdiObject<HBITMAP> bitmap, int width, int height)
    : m_bitmap(std::move(bitmap)), m_width(width), m_height(height) {
    // `bitmap` was moved from and is null here, so the member is read.
    Select(target, m_bitmap.Get());
}

// m_bitmap stays empty, so the destructor deselects `kept` without deleting it.
MemoryDC::MemoryDC(HDC target, HBITMAP kept, int width, int height) : m_width(width), m_height(height) {
    Select(target, kept);
}

void MemoryDC::Select(HDC target, HBITMAP bitmap) {
    if (target == nullptr || bitmap == nullptr) {
        return;
    }
    m_hDC = ::CreateCompatibleDC(target);
    if (m_hDC != nullptr) {
        m_previous = ::SelectObject(m_hDC, bitmap);
    }
}

MemoryDC::~MemoryDC() {
    if (m_hDC != nullptr) {
        // The bitmap leaves the DC before either is deleted.
        if (m_previous != nullptr && m_previous != HGDI_ERROR) {
            ::SelectObject(m_hDC, m_previous);
        }
        ::DeleteDC(m_hDC);
    }
}

void MemoryDC::CopyTo(HDC target, int x, int y) const {
    if (m_hDC != nullptr && target != nullptr) {
        ::BitBlt(target, x, y, m_width, m_height, m_hDC, 0, 0, SRCCOPY);
    }
}

}  // namespace fw
