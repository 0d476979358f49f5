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
    : m_width(width), m_height(height) {
    Buffer buffer = Selected(target, bitmap.Get());
    buffer.owned = bitmap.Detach();
    m_buffer.Reset(buffer);
}

MemoryDC::MemoryDC(HDC target, HBITMAP kept, int width, int height)
    : m_buffer(Selected(target, kept)), m_width(width), m_height(height) {}

MemoryDC::Buffer MemoryDC::Selected(HDC target, HBITMAP bitmap) {
    Buffer buffer{};
    if (target != nullptr && bitmap != nullptr) {
        buffer.dc = ::CreateCompatibleDC(target);
        if (buffer.dc != nullptr) {
            buffer.previous = ::SelectObject(buffer.dc, bitmap);
        }
    }
    return buffer;
}

void MemoryDC::Free(Buffer held) {
    if (held.dc != nullptr) {
        // The bitmap leaves the DC before either is deleted.
        const gdi_detail::Selection selection{held.dc, held.previous};
        if (!gdi_detail::NoSelection::Matches(selection)) {
            gdi_detail::PutBack(selection);
        }
        ::DeleteDC(held.dc);
    }
    if (held.owned != nullptr) {
        ::DeleteObject(held.owned);
    }
}

void MemoryDC::CopyTo(HDC target, int x, int y) const {
    if (const HDC dc = GetSafeHdc(); dc != nullptr && target != nullptr) {
        ::BitBlt(target, x, y, m_width, m_height, dc, 0, 0, SRCCOPY);
    }
}

}  // namespace fw
