/*
 * Draws the keyed picture into the control and turns mouse and keyboard input into a selection in
 * picture pixels. Mouse points pass through Placement and PixelAt, SelectionBetween makes a
 * rectangle of two pixels, and Select stores it, asks for a repaint and calls onSelection. The
 * keyed view is kept in m_view and rebuilt only when m_viewStale is set, while the selection is
 * drawn over it at each paint, so dragging does not key the picture again. Until both SetPicture
 * and SetKey have supplied something, a hint is shown instead.
 */
#include "app/KeyPictureControl.h"

#include <algorithm>

#include "app/WideText.h"
#include "framework/Gdi.h"
#include "settings/KeyPlaneImage.h"

namespace {

constexpr int kCheckerPixels = 8;  // at 96 DPI

// A COLORREF (0x00BBGGRR) as a DIB pixel (0x00RRGGBB).
std::uint32_t DibPixelOf(COLORREF colour) {
    // The red and blue bytes change places: RGB(255, 128, 0) is the COLORREF 0x000080FF and
    // becomes 0x00FF8000.
    return static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
           static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
}

}  // namespace

// A drag in progress is dropped, since its start is a pixel of the previous picture. Select comes
// last: it requests the repaint, and its callback then finds the new picture already in place.
void KeyPictureControl::SetPicture(const fw::Picture* picture) {
    m_picture = picture;
    m_dragFrom.reset();
    m_viewStale = true;
    app::WideText name;
    name << L"Picture";
    if (picture != nullptr) {
        name << L", " << picture->width << L" x " << picture->height << L" pixels";
    }
    SetWindowText(name.Text());
    Select(std::nullopt);
}

// Only the pointer is kept, so after changing the colours behind it the caller has to call this
// again to have the view rebuilt. The selection stays.
void KeyPictureControl::SetKey(const settings::KeyedColours* keyed) {
    m_keyed = keyed;
    m_viewStale = true;
    Invalidate(false);
}

settings::BgraPixels KeyPictureControl::Pixels() const {
    if (m_picture == nullptr) {
        return {};
    }
    return settings::BgraPixels{m_picture->bgra.data(), static_cast<int>(m_picture->width),
                                static_cast<int>(m_picture->height), m_picture->Stride()};
}

// Worked out anew from the current client size at each call, so that painting and the mouse
// handlers use the same mapping.
settings::ViewPlacement KeyPictureControl::Placement() const {
    const settings::BgraPixels pixels = Pixels();
    const RECT client = GetClientRect();
    return settings::PlacePicture(pixels.width, pixels.height, client.right, client.bottom);
}

KeyPictureControl::Pixel KeyPictureControl::PixelAt(POINT point) const {
    const settings::ViewPlacement place = Placement();
    const settings::BgraPixels pixels = Pixels();
    return Pixel{settings::PictureColumnAt(place, pixels.width, point.x),
                 settings::PictureRowAt(place, pixels.height, point.y)};
}

// The right and bottom edges are outside: with x 10 and width 100, columns 10 to 109 count.
bool KeyPictureControl::HoldsPoint(POINT point) const {
    const settings::ViewPlacement place = Placement();
    return place.width > 0 && point.x >= place.x && point.x < place.x + place.width && point.y >= place.y &&
           point.y < place.y + place.height;
}

// Halfway between the pixel's left edge and the next pixel's, and likewise for rows: edges at 40
// and 44 give 42.
POINT KeyPictureControl::PointOf(Pixel pixel) const {
    const settings::ViewPlacement place = Placement();
    const settings::BgraPixels pixels = Pixels();
    return POINT{(settings::ViewXOfColumn(place, pixels.width, pixel.x) +
                  settings::ViewXOfColumn(place, pixels.width, pixel.x + 1)) /
                     2,
                 (settings::ViewYOfRow(place, pixels.height, pixel.y) +
                  settings::ViewYOfRow(place, pixels.height, pixel.y + 1)) /
                     2};
}

// Every change of m_selection goes through here. The callback runs after the new value is stored,
// and also when the value is the same as before.
void KeyPictureControl::Select(std::optional<settings::SampleRect> selection) {
    m_selection = selection;
    Invalidate(false);
    if (onSelection) {
        onSelection();
    }
}

void KeyPictureControl::Paint(HDC dc, const RECT& client) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (m_picture == nullptr || m_keyed == nullptr) {
        fw::FillSolidRect(dc, 0, 0, client.right, client.bottom, face);
        const fw::SelectGuard font(dc, DialogFont());
        const int previousMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF previousText = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        RECT text = client;
        ::InflateRect(&text, -Scaled(8), -Scaled(8));
        ::DrawTextW(dc, L"Open, paste (Ctrl+V) or drop a picture here, or capture the screen.", -1, &text,
                    DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        ::SetTextColor(dc, previousText);
        ::SetBkMode(dc, previousMode);
    } else {
        // m_view has to match the client size passed to SetDIBitsToDevice below; OnSize sets the
        // flag, so a resize rebuilds it first.
        if (m_viewStale) {
            settings::PaintKeyedView(*m_keyed, Pixels(), Placement(), client.right, client.bottom,
                                     Scaled(kCheckerPixels), DibPixelOf(face), m_view);
            m_viewStale = false;
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = client.right;
        // A negative height means the rows run from the top down, as in m_view; a positive one
        // would show the picture upside down.
        info.bmiHeader.biHeight = -client.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(client.right), static_cast<DWORD>(client.bottom), 0,
                            0, 0, static_cast<UINT>(client.bottom), m_view.data(), &info, DIB_RGB_COLORS);
        PaintSelection(dc);
    }
    // DrawFocusRect inverts what is beneath it, so it must follow a full repaint; a second call on
    // the same pixels would erase the frame.
    if (HasFocus()) {
        RECT frame = client;
        ::DrawFocusRect(dc, &frame);
    }
}

// Black and white dashes, which show on every picture.
void KeyPictureControl::PaintSelection(HDC dc) const {
    if (!m_selection) {
        return;
    }
    const settings::ViewPlacement place = Placement();
    const settings::BgraPixels pixels = Pixels();
    const settings::SampleRect& s = *m_selection;
    const int left = settings::ViewXOfColumn(place, pixels.width, s.x);
    const int top = settings::ViewYOfRow(place, pixels.height, s.y);
    // At least a pixel each way, also for one picture pixel of a reduced picture.
    const int right = std::max(settings::ViewXOfColumn(place, pixels.width, s.x + s.width), left + 1);
    const int bottom = std::max(settings::ViewYOfRow(place, pixels.height, s.y + s.height), top + 1);
    // A dotted pen has to be one pixel wide, so the frame gets its thickness from several rings.
    // The pen is declared before its guard, so it is deselected before it is deleted.
    const fw::GdiObject<HPEN> dashes(::CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
    const fw::SelectGuard pen(dc, dashes.Get());
    const fw::SelectGuard noFill(dc, ::GetStockObject(NULL_BRUSH));
    // Opaque mode fills the gaps between the black dots with the white background colour.
    const int previousMode = ::SetBkMode(dc, OPAQUE);
    const COLORREF previousBack = ::SetBkColor(dc, RGB(255, 255, 255));
    for (int ring = 0; ring < Scaled(2); ++ring) {
        ::Rectangle(dc, left - ring, top - ring, right + ring, bottom + ring);
    }
    ::SetBkColor(dc, previousBack);
    ::SetBkMode(dc, previousMode);
}

void KeyPictureControl::OnMouseMove(POINT point, bool leftButtonDown) {
    if (m_picture == nullptr) {
        return;
    }
    if (m_dragFrom && leftButtonDown) {
        const Pixel to = PixelAt(point);
        Select(settings::SelectionBetween(m_dragFrom->x, m_dragFrom->y, to.x, to.y));
    }
    // During a drag the mouse may be outside the picture: the selection still follows it, but
    // onPoint is told nothing is there.
    if (onPoint) {
        onPoint(HoldsPoint(point) ? std::optional<Pixel>(PixelAt(point)) : std::nullopt);
    }
}

void KeyPictureControl::OnMouseLeave() {
    if (onPoint) {
        onPoint(std::nullopt);
    }
}

// A press beside the picture leaves the selection alone; one on it replaces the selection at once,
// before any movement.
void KeyPictureControl::OnLeftButtonDown(POINT point) {
    if (m_picture == nullptr || !HoldsPoint(point)) {
        return;
    }
    const Pixel from = PixelAt(point);
    m_dragFrom = from;
    ::SetCapture(m_hWnd);
    Select(settings::SelectionBetween(from.x, from.y, from.x, from.y));
}

void KeyPictureControl::OnLeftButtonUp(POINT point) {
    if (!m_dragFrom) {
        return;
    }
    // Copied and cleared before the capture is released, because releasing it notifies the window
    // and OnCaptureLost clears m_dragFrom too.
    const Pixel from = *m_dragFrom;
    m_dragFrom.reset();
    if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
    }
    if (m_picture != nullptr) {
        const Pixel to = PixelAt(point);
        Select(settings::SelectionBetween(from.x, from.y, to.x, to.y));
    }
}

void KeyPictureControl::OnCaptureLost() {
    m_dragFrom.reset();  // the selection stays as far as it was dragged
}

bool KeyPictureControl::OnKeyDown(UINT key) {
    if (m_picture == nullptr) {
        return false;
    }
    const int width = static_cast<int>(m_picture->width);
    const int height = static_cast<int>(m_picture->height);
    if (key == 'A' && ::GetKeyState(VK_CONTROL) < 0) {
        Select(settings::SampleRect{0, 0, width, height});
        return true;
    }
    int dx = 0;
    int dy = 0;
    switch (key) {
        case VK_LEFT:
            dx = -1;
            break;
        case VK_RIGHT:
            dx = 1;
            break;
        case VK_UP:
            dy = -1;
            break;
        case VK_DOWN:
            dy = 1;
            break;
        default:
            return false;
    }
    // Steps of a 64th of the picture, so that a large one needs no thousand presses.
    const int step = std::max(1, std::min(width, height) / 64);
    // The first press starts a selection at the top left, where a backdrop usually shows.
    settings::SampleRect s = m_selection.value_or(settings::SampleRect{0, 0, step, step});
    // Shift keeps the top left corner and limits the size to what is left of the picture. In a 640
    // x 480 picture the step is 480 / 64 = 7; at x 600, a width of 36 would grow to 43 but stops
    // at 40.
    if (::GetKeyState(VK_SHIFT) < 0) {
        s.width = std::clamp(s.width + dx * step, 1, width - s.x);
        s.height = std::clamp(s.height + dy * step, 1, height - s.y);
    } else if (m_selection) {
        // Moving keeps the size, so the position stops where the far edge meets the picture's.
        // Without a selection this branch is skipped, and the first press just shows the starting
        // square.
        s.x = std::clamp(s.x + dx * step, 0, width - s.width);
        s.y = std::clamp(s.y + dy * step, 0, height - s.height);
    }
    Select(s);
    return true;
}
