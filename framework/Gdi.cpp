#include "framework/Gdi.h"

namespace fw {

void FillSolidRect(HDC dc, int x, int y, int width, int height, COLORREF colour) {
    // ExtTextOut with an opaque background is the classic brush-free solid fill.
    const COLORREF previous = ::SetBkColor(dc, colour);
    const RECT rect{x, y, x + width, y + height};
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    if (previous != CLR_INVALID) {
        ::SetBkColor(dc, previous);
    }
}

}  // namespace fw
