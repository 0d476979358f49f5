// The chroma key page's colour swatches: one per group, beside its B box,
// painted from the texts of the group's R, G, B boxes at the time of painting.
#include "pages/chroma/QuorvinDlg.h"

#include "framework/Gdi.h"
#include "pages/chroma/ValueParse.h"

namespace {

// The low eight bits of a box's value: the boxes only ever hold 0 to 255, but
// whatever they hold is read through the one parse, whole.
BYTE ComponentOf(const fw::CEdit& box) {
    return static_cast<BYTE>(static_cast<unsigned>(chroma::ParseValue(box.GetWindowText())) & 0xFFu);
}

struct Swatch {
    const fw::CEdit* r;
    const fw::CEdit* g;
    const fw::CEdit* b;
    const fw::CEdit* anchor;  // gives the swatch its size and height on the page
    double divisor;           // the anchor's left edge over this is the swatch's shift to the right
};

}  // namespace

void CQuorvinDlg::OnPaint() {
    fw::CPaintDC dc(m_hWnd);  // erases the page's background
    DrawColourSwatches(dc.GetSafeHdc());
    CDialogEx::OnPaint();
}

void CQuorvinDlg::DrawColourSwatches(HDC dc) const {
    const Swatch swatches[] = {
        {&m_editRefR, &m_editRefG, &m_editRefB, &m_editRefB, 9.14},
        {&m_editTopR, &m_editTopG, &m_editTopB, &m_editTopB, 14.57},
        {&m_editBottomR, &m_editBottomG, &m_editBottomB, &m_editBottomB, 3.514},
    };

    // A black frame around a white ring, whatever pen and brush the context holds.
    fw::SelectGuard pen(dc, ::GetStockObject(BLACK_PEN));
    fw::SelectGuard brush(dc, ::GetStockObject(WHITE_BRUSH));

    for (const Swatch& swatch : swatches) {
        const COLORREF colour = RGB(ComponentOf(*swatch.r), ComponentOf(*swatch.g), ComponentOf(*swatch.b));
        const RECT anchor = swatch.anchor->GetRectIn(m_hWnd);
        const int left = anchor.left;
        const int top = anchor.top;
        const int width = anchor.right - anchor.left;
        const int height = anchor.bottom - anchor.top;
        const int shift = static_cast<int>(left / swatch.divisor);

        ::Rectangle(dc, left + shift, top, left + shift + width, top + height);
        fw::FillSolidRect(dc, left + shift + 2, top + 2, width - 4, height - 4, colour);
    }
}
