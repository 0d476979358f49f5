/*
 * Draws one Cb-Cr slice at a fixed Y as a centred square and turns mouse and keyboard positions on
 * it into cells. Show compares the new state with what is on display, rebuilds the cell picture
 * only if the slice changed, and asks for a repaint. Paint scales that picture to the control,
 * keeps the scaled copy, and lays the box, targets, reference and focus marks over it. Until Show
 * has run there is no picture, and Paint draws only the background. Drawing and hit testing both
 * start from PlaneRect, so they agree on where a cell lies.
 */
#include "app/keypreview/KeyPlaneControl.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/keypreview/Sentence.h"
#include "framework/Gdi.h"
#include "settings/key/KeyPlane.h"
#include "settings/key/KeyPlaneImage.h"
#include "settings/key/KeyRule.h"
#include "settings/key/NamedColours.h"

namespace {

// Used twice: as the checker size of the keyed cells and as the arrow keys' step with Shift held.
// Changing it changes both.
constexpr int kCheckerCells = 8;
// The targets' labels, as a vectorscope marks them, in ColourBarTargets' order.
constexpr std::array<const wchar_t*, 6> kTargetLabels{L"R", L"G", L"B", L"Cy", L"Mg", L"Yl"};

BITMAPINFO PlaneBitmapInfo(int side) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    // One 32-bit value per pixel matches the elements of m_scaled, and rows of that depth need no
    // padding.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The edge of cell `index` (0 to 256) along a side of `side` pixels from `start`.
int Edge(int start, int side, int index) {
    // Neighbouring cells share an edge: cell 10 runs from edge 10 up to edge 11, so callers ask
    // for index + 1 to get a cell's far side.
    return start + settings::PlaneEdge(index, side);
}

}  // namespace

void KeyPlaneControl::Show(int y, const settings::KeyedColours& keyed,
                           std::optional<settings::YCbCr> reference) {
    const int planeY = std::clamp(y, 0, 255);
    // m_y starts at -1, which no clamped Y equals, so the first call always fills m_colours.
    if (planeY != m_y) {
        m_colours = settings::PlaneColours(planeY);
        m_y = planeY;
        SetWindowText((app::Sentence() << L"Cb-Cr plane at Y " << planeY).Text());
    }
    // The plane shows the range's cut at its Y alone: a change of the range
    // that leaves the cut as it was (a Y bound moved while the plane's Y
    // stays within, or outside, the range) draws nothing again.
    const settings::ChromaKeyBounds& range = keyed.Range();
    const bool crossesY = planeY >= range.bottom.y && planeY <= range.top.y;
    // The Cb and Cr bounds count even when the plane's Y is outside the range, because the dotted
    // box still follows them.
    const bool sameCut = !m_picture.empty() && planeY == m_shownY && crossesY == m_crossesY &&
                         range.bottom.cb == m_range.bottom.cb && range.top.cb == m_range.top.cb &&
                         range.bottom.cr == m_range.bottom.cr && range.top.cr == m_range.top.cr;
    const bool sameMarks =
        m_reference.has_value() == reference.has_value() && (!reference || (*reference == *m_reference));
    // Stored after the comparisons, which need the old values, but before the early return, so
    // that m_range is current even when nothing is redrawn.
    m_range = range;
    m_reference = reference;
    if (sameCut && sameMarks) {
        return;
    }
    // A change of the reference alone skips this: the picture and its scaled copy stay, and only
    // the marks over them are painted anew.
    if (!sameCut) {
        settings::ShowKeyedCells(m_colours,
                                 settings::KeyedPlane(keyed, planeY, settings::PlaneCells::ByValue),
                                 kCheckerCells, m_picture);
        m_scaled.clear();  // drawn again at the next paint
        m_shownY = planeY;
        m_crossesY = crossesY;
    }
    Invalidate(false);
}

// The largest square that fits, centred: a client area of 300 by 200 gives a side of 200 and the
// rectangle 50, 0, 250, 200.
RECT KeyPlaneControl::PlaneRect() const {
    const RECT client = GetClientRect();
    const int side = std::min(client.right, client.bottom);
    const int left = (client.right - side) / 2;
    const int top = (client.bottom - side) / 2;
    return RECT{left, top, left + side, top + side};
}

std::optional<KeyPlaneControl::Cell> KeyPlaneControl::CellAt(POINT point) const {
    const RECT plane = PlaneRect();
    const int side = plane.right - plane.left;
    // The right and bottom edges are exclusive: on a plane from 50 to 250, x 249 is in the last
    // column and x 250 is outside.
    if (side <= 0 || point.x < plane.left || point.x >= plane.right || point.y < plane.top ||
        point.y >= plane.bottom) {
        return std::nullopt;
    }
    const int column = settings::PlaneCellAt(point.x - plane.left, side);
    const int row = settings::PlaneCellAt(point.y - plane.top, side);
    return Cell{column, settings::PlaneRowOfCr(row)};  // the row of Cr r is also the Cr of row r
}

// Takes the midpoint between the cell's two edges, so cb and cr must lie within 0 to 255. On a
// plane narrower than 256 pixels some cells have no width, and their centre is the edge itself.
POINT KeyPlaneControl::CentreOf(Cell cell) const {
    const RECT plane = PlaneRect();
    const int side = plane.right - plane.left;
    const int row = settings::PlaneRowOfCr(cell.cr);
    return POINT{(Edge(plane.left, side, cell.cb) + Edge(plane.left, side, cell.cb + 1)) / 2,
                 (Edge(plane.top, side, row) + Edge(plane.top, side, row + 1)) / 2};
}

void KeyPlaneControl::Paint(HDC dc, const RECT& client) {
    fw::FillSolidRect(dc, 0, 0, client.right, client.bottom, ::GetSysColor(COLOR_BTNFACE));
    const RECT plane = PlaneRect();
    const int side = plane.right - plane.left;
    if (side <= 0 || m_picture.empty()) {
        return;
    }
    // Scaled here, not by the system's stretch, so that every pixel shows the
    // cell that CellAt finds under it; kept until the plane or its size changes.
    if (m_scaled.size() != static_cast<std::size_t>(side) * side) {
        settings::ScalePlane(m_picture, side, m_scaled);
    }
    const BITMAPINFO info = PlaneBitmapInfo(side);
    ::SetDIBitsToDevice(dc, plane.left, plane.top, static_cast<DWORD>(side), static_cast<DWORD>(side), 0, 0,
                        0, static_cast<UINT>(side), m_scaled.data(), &info, DIB_RGB_COLORS);

    PaintBox(dc, plane);
    PaintTargets(dc, plane);
    // Painted after the targets, so the reference stays visible where they overlap.
    if (m_reference) {
        PaintMarker(dc, CentreOf(Cell{m_reference->cb, m_reference->cr}), true);
    }
    if (HasFocus()) {
        const POINT centre = CentreOf(m_keyboardCell);
        const int half = Scaled(4);
        // The far edges are exclusive, hence the + 1: a half of 4 gives a square 9 pixels wide
        // with the centre in its middle.
        RECT probe{centre.x - half, centre.y - half, centre.x + half + 1, centre.y + half + 1};
        ::DrawFocusRect(dc, &probe);
        RECT frame = client;
        ::DrawFocusRect(dc, &frame);
    }
}

// The box's Cb and Cr sides, black outside and white inside so that it shows
// on every colour; dotted when the plane's Y lies outside the box.
void KeyPlaneControl::PaintBox(HDC dc, const RECT& plane) const {
    if (m_range.bottom.cb > m_range.top.cb || m_range.bottom.cr > m_range.top.cr) {
        return;  // no Cb or no Cr is keyed: the box has no inside
    }
    const int side = plane.right - plane.left;
    // Cr grows upwards, so the top Cr gives the box's upper edge. The + 1 includes the last cell:
    // Cb 100 to 120 runs from edge 100 to edge 121, which is 21 cells.
    const RECT box{Edge(plane.left, side, m_range.bottom.cb),
                   Edge(plane.top, side, settings::PlaneRowOfCr(m_range.top.cr)),
                   Edge(plane.left, side, m_range.top.cb + 1),
                   Edge(plane.top, side, settings::PlaneRowOfCr(m_range.bottom.cr) + 1)};
    const bool crossesY = m_y >= m_range.bottom.y && m_y <= m_range.top.y;
    // Rectangle fills with the selected brush; the null brush keeps the picture inside the box
    // visible.
    const fw::SelectGuard noFill(dc, ::GetStockObject(NULL_BRUSH));
    if (crossesY) {
        // The pens are declared before the guards that select them and so outlive them: GDI must
        // not delete a pen that is still selected.
        const fw::GdiObject<HPEN> outer(::CreatePen(PS_SOLID, Scaled(1), RGB(0, 0, 0)));
        const fw::GdiObject<HPEN> inner(::CreatePen(PS_SOLID, Scaled(1), RGB(255, 255, 255)));
        const fw::SelectGuard black(dc, outer.Get());
        ::Rectangle(dc, box.left, box.top, box.right, box.bottom);
        const fw::SelectGuard white(dc, inner.Get());
        const int inset = Scaled(1);
        ::Rectangle(dc, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
    } else {
        // The width is not scaled, because a pen made by CreatePen is dotted only at a width of 1.
        const fw::GdiObject<HPEN> dotted(::CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
        const fw::SelectGuard black(dc, dotted.Get());
        // In opaque mode the gaps between the dots take the background colour, so the line
        // alternates black and white and shows on any cell.
        const int previousMode = ::SetBkMode(dc, OPAQUE);
        const COLORREF previousBack = ::SetBkColor(dc, RGB(255, 255, 255));
        ::Rectangle(dc, box.left, box.top, box.right, box.bottom);
        ::SetBkColor(dc, previousBack);
        ::SetBkMode(dc, previousMode);
    }
}

void KeyPlaneControl::PaintMarker(HDC dc, POINT centre, bool round) const {
    const int radius = Scaled(round ? 5 : 3);
    const fw::GdiObject<HPEN> outer(::CreatePen(PS_SOLID, Scaled(2) + 1, RGB(0, 0, 0)));
    const fw::GdiObject<HPEN> inner(::CreatePen(PS_SOLID, Scaled(1), RGB(255, 255, 255)));
    const fw::SelectGuard noFill(dc, ::GetStockObject(NULL_BRUSH));
    // The order matters: the wide black line goes first and the narrow white one over its middle,
    // leaving a black rim on both sides.
    for (HPEN pen : {outer.Get(), inner.Get()}) {
        const fw::SelectGuard selected(dc, pen);
        if (round) {
            ::Ellipse(dc, centre.x - radius, centre.y - radius, centre.x + radius + 1, centre.y + radius + 1);
        } else {
            ::Rectangle(dc, centre.x - radius, centre.y - radius, centre.x + radius + 1,
                        centre.y + radius + 1);
        }
    }
}

// Each target where its colour lies, whatever the plane's Y, with its label
// on a white ground beside it.
void KeyPlaneControl::PaintTargets(HDC dc, const RECT& plane) const {
    // Selected before the loop because the label's extent is measured in whatever font the DC
    // holds.
    const fw::SelectGuard font(dc, DialogFont());
    const int previousMode = ::SetBkMode(dc, OPAQUE);
    const COLORREF previousBack = ::SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF previousText = ::SetTextColor(dc, RGB(0, 0, 0));
    const std::span<const settings::NamedColour> targets = settings::ColourBarTargets();
    for (std::size_t i = 0; i < targets.size() && i < kTargetLabels.size(); ++i) {
        const settings::Rgb& rgb = targets[i].rgb;
        const settings::YCbCr value = settings::RgbToYCbCr(rgb.r, rgb.g, rgb.b);
        // Only Cb and Cr place the marker; the target's own Y is dropped.
        const POINT centre = CentreOf(Cell{value.cb, value.cr});
        PaintMarker(dc, centre, false);
        SIZE size{};
        const int length = static_cast<int>(std::wcslen(kTargetLabels[i]));
        ::GetTextExtentPoint32W(dc, kTargetLabels[i], length, &size);
        const int gap = Scaled(5);
        // Beside the marker, on the side that keeps the label within the plane.
        int x = centre.x + gap;
        // With plane.right at 250, a centre at 240, a gap of 5 and a label 12 wide, the right side
        // would end at 257, so the label starts at 223 instead.
        if (x + size.cx > plane.right) {
            x = centre.x - gap - size.cx;
        }
        const int y = std::clamp(static_cast<int>(centre.y - size.cy / 2), static_cast<int>(plane.top),
                                 static_cast<int>(plane.bottom - size.cy));
        ::TextOutW(dc, x, y, kTargetLabels[i], length);
    }
    ::SetTextColor(dc, previousText);
    ::SetBkColor(dc, previousBack);
    ::SetBkMode(dc, previousMode);
}

// A point outside the square is reported as no cell, so the listener can clear its reading before
// the mouse leaves the control.
void KeyPlaneControl::OnMouseMove(POINT point, bool /*leftButtonDown*/) {
    if (onPoint) {
        onPoint(CellAt(point));
    }
}

void KeyPlaneControl::OnMouseLeave() {
    if (onPoint) {
        // With the focus here, the reading falls back to the keyboard's cell instead of going
        // blank.
        onPoint(HasFocus() ? std::optional<Cell>(m_keyboardCell) : std::nullopt);
    }
}

// Moves the keyboard cell and returns true for the keys it uses; any other key returns false with
// nothing changed or redrawn.
bool KeyPlaneControl::OnKeyboardKey(UINT key) {
    const int step = ::GetKeyState(VK_SHIFT) < 0 ? kCheckerCells : 1;
    switch (key) {
        case VK_LEFT:
            m_keyboardCell.cb -= step;
            break;
        case VK_RIGHT:
            m_keyboardCell.cb += step;
            break;
        case VK_UP:
            // Up raises Cr, as the plane is drawn with Cr growing upwards.
            m_keyboardCell.cr += step;
            break;
        case VK_DOWN:
            m_keyboardCell.cr -= step;
            break;
        case VK_HOME:
            // Home goes to the reference if there is one, otherwise to 128, 128, where both chroma
            // components are neutral.
            m_keyboardCell = m_reference ? Cell{m_reference->cb, m_reference->cr} : Cell{128, 128};
            break;
        default:
            return false;
    }
    // The steps above may overshoot: Shift and Right from Cb 250 give 258, which is held at 255.
    // CentreOf relies on this range.
    m_keyboardCell.cb = std::clamp(m_keyboardCell.cb, 0, 255);
    m_keyboardCell.cr = std::clamp(m_keyboardCell.cr, 0, 255);
    Invalidate(false);
    if (onPoint) {
        onPoint(m_keyboardCell);
    }
    return true;
}

void KeyPlaneControl::OnFocusChanged(bool focused) {
    // Repaints in both directions, since Paint draws the focus marks only while the control has
    // the focus.
    Invalidate(false);
    if (onPoint) {
        onPoint(focused ? std::optional<Cell>(m_keyboardCell) : std::nullopt);
    }
}
