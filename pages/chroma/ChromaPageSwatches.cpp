// The chroma key page's colour swatches: one per group, beside its B box,
// painted from the texts of the group's R, G, B boxes at the time of painting.
#include "pages/chroma/ChromaPage.h"

#include "framework/Gdi.h"
#include "pages/common/ComponentBox.h"
#include "pages/common/Swatch.h"

namespace {

struct SwatchPlace {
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
    // The default painting would run after this handler, after the EndPaint.
    DefaultPaintIfStillInvalid();
}

void CQuorvinDlg::DrawColourSwatches(HDC dc) const {
    // Each swatch's divisor fixes its place on this page, right of its anchor box.
    const SwatchPlace swatches[] = {
        {&m_editRefR, &m_editRefG, &m_editRefB, &m_editRefB, 9.14},
        {&m_editTopR, &m_editTopG, &m_editTopB, &m_editTopB, 14.57},
        {&m_editBottomR, &m_editBottomG, &m_editBottomB, &m_editBottomB, 3.514},
    };
    for (const SwatchPlace& swatch : swatches) {
        const COLORREF colour =
            RGB(pages::ComponentOf(*swatch.r), pages::ComponentOf(*swatch.g), pages::ComponentOf(*swatch.b));
        pages::PaintSwatch(dc, pages::SwatchFrame(swatch.anchor->GetRectIn(m_hWnd), swatch.divisor), colour);
    }
}
