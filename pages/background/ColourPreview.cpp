#include "pages/background/ColourPreview.h"

#include "framework/Gdi.h"
#include "pages/chroma/ValueParse.h"

namespace background {

std::uint8_t PreviewComponent(std::wstring_view text) {
    // The whole text goes through the parse: a long text (typed, or kept by the
    // focus-loss rule, such as "0000") must neither overrun anything nor be cut.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(chroma::ParseValue(text)) & 0xFFu);
}

RECT PreviewFrame(const RECT& editB) {
    const int offset = editB.left / 4;
    const int width = editB.right - editB.left;
    const int height = editB.bottom - editB.top;
    const int left = editB.left + offset;
    return RECT{left, editB.top, left + width, editB.top + height};
}

void PaintPreview(HDC dc, const RECT& frame, COLORREF colour) {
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

}  // namespace background
