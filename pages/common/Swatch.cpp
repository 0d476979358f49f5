#include "pages/common/Swatch.h"

#include "framework/Gdi.h"

namespace pages {

RECT SwatchFrame(const RECT& anchor, double divisor) {
    const int shift = static_cast<int>(anchor.left / divisor);
    const int left = anchor.left + shift;
    return RECT{left, anchor.top, left + (anchor.right - anchor.left), anchor.bottom};
}

void PaintSwatch(HDC dc, const RECT& frame, COLORREF colour) {
    {
        // Stock objects: nothing to delete, and the frame stays black and the
        // ring white even in a DC that a caller left with other objects.
        fw::SelectGuard pen(dc, ::GetStockObject(BLACK_PEN));
        fw::SelectGuard brush(dc, ::GetStockObject(WHITE_BRUSH));
        ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    }
    fw::FillSolidRect(dc, frame.left + 2, frame.top + 2, (frame.right - frame.left) - 4,
                      (frame.bottom - frame.top) - 4, colour);
}

}  // namespace pages
