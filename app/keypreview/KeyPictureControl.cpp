/*
 * Shows a picture or a camera's frame with its keyed pixels marked, and lets mouse and keys draw
 * rectangles on a picture. A picture passes through two cached stages: m_source, which places it
 * and its marked area in the client area, and m_view, which is that with the key applied; Paint
 * rebuilds a stage when its stale flag is set. A frame skips the first stage, as ShowFrame paints
 * it straight into m_view and keeps only its size. SetPicture zeroes the frame size and ShowFrame
 * drops the picture, so the two are not shown together. Changes to the rectangles end in
 * MarksChanged, which rebuilds m_area, drops the tallies made from it and calls onSelection.
 */
#include "app/keypreview/KeyPictureControl.h"

#include <algorithm>
#include <new>

#include "app/keypreview/Sentence.h"
#include "framework/Gdi.h"
#include "settings/key/KeyFrame.h"
#include "settings/key/KeyPicture.h"
#include "settings/key/KeyPlaneImage.h"

namespace {

constexpr int kCheckerPixels = 8;  // at 96 DPI
constexpr int kStripePixels = 3;   // at 96 DPI
// Each kind's rectangles, in dashes of its colour and white.
constexpr COLORREF kBackdropOutline = RGB(0, 90, 255);
constexpr COLORREF kSubjectOutline = RGB(255, 140, 0);

// A COLORREF (0x00BBGGRR) as a DIB pixel (0x00RRGGBB).
std::uint32_t DibPixelOf(COLORREF colour) {
    // The red and blue bytes change places: RGB(255, 140, 0) is 0x00008CFF as a COLORREF and comes
    // out as 0x00FF8C00.
    return static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
           static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
}

}  // namespace

// Nothing is compared with the picture held so far, so passing the same pointer again also drops
// what was derived from it and clears the marks. MarksChanged comes last because it reads the new
// picture through Pixels() and tells the listener, who then finds the new state complete.
void KeyPictureControl::SetPicture(const fw::Picture* picture) {
    m_picture = picture;
    m_pictureTally.reset();
    m_dragFrom.reset();
    m_sourceStale = true;
    // Zeroed before SetName, because without a picture ShownWidth falls back on the frame's size
    // and the name would still give the old one.
    m_frameWidth = 0;
    m_frameHeight = 0;
    SetName();
    m_marks.clear();
    MarksChanged();
}

// What a screen reader calls the view: its size, once there is something in it.
void KeyPictureControl::SetName() {
    app::Sentence name;
    name << L"Picture";
    if (ShownWidth() > 0) {
        name << L", " << ShownWidth() << L" x " << ShownHeight() << L" pixels";
    }
    SetWindowText(name.Text());
}

std::optional<std::uint64_t> KeyPictureControl::ShowFrame(const settings::VideoFrame& frame,
                                                          const settings::KeyedColours& keyed, bool count) {
    // Only when a picture is there, since SetPicture also clears the marks and calls onSelection,
    // which a running camera should not set off with each frame. It leaves the frame size at 0 x
    // 0, so the first readable frame counts as resized and gets its name below.
    if (m_picture != nullptr) {
        SetPicture(nullptr);
    }
    // An unreadable frame is taken as 0 x 0: ShowsFrame() is then false and Paint shows the empty
    // text instead of the frame before it.
    const bool readable = settings::IsReadable(frame);
    const int width = readable ? frame.width : 0;
    const int height = readable ? frame.height : 0;
    const bool resized = width != m_frameWidth || height != m_frameHeight;
    m_frameWidth = width;
    m_frameHeight = height;
    if (resized) {
        SetName();
    }
    if (!readable) {
        Invalidate(false);
        return std::nullopt;
    }
    // Placement() works from m_frameWidth and m_frameHeight, so these must be set before this
    // point. Paint later compares the size of m_view with the client area to see whether the view
    // still fits.
    const RECT client = GetClientRect();
    settings::PaintKeyedFrameView(keyed, frame, Placement(), client.right, client.bottom,
                                  Scaled(kCheckerPixels), DibPixelOf(::GetSysColor(COLOR_BTNFACE)), m_view);
    m_viewStale = false;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return count ? std::optional<std::uint64_t>(settings::CountKeyedFramePixels(keyed, frame)) : std::nullopt;
}

void KeyPictureControl::SetEmptyText(const std::wstring& text) {
    if (text == m_emptyText) {
        return;
    }
    m_emptyText = text;
    if (m_picture == nullptr && !ShowsFrame()) {
        Invalidate(false);
    }
}

int KeyPictureControl::ShownWidth() const {
    return m_picture != nullptr ? static_cast<int>(m_picture->width) : m_frameWidth;
}

int KeyPictureControl::ShownHeight() const {
    return m_picture != nullptr ? static_cast<int>(m_picture->height) : m_frameHeight;
}

void KeyPictureControl::ClearMarks() {
    m_dragFrom.reset();
    m_marks.clear();
    MarksChanged();
}

// The pointer is not compared with the old one, so a caller that changed the colours in place can
// pass it again to have them shown. Only the view goes stale, as the key has no part in where the
// pixels lie. A key set while a frame is shown is not lost: a later SetPicture marks the source
// stale, and the view is then made with it.
void KeyPictureControl::SetKey(const settings::KeyedColours* keyed) {
    m_keyed = keyed;
    if (ShowsFrame()) {
        return;  // a frame is keyed as it comes: the next one shows the new key
    }
    m_viewStale = true;
    Invalidate(false);
}

// Points into the picture's own buffer without copying it, so the result must not be used once the
// caller has replaced or freed the picture.
settings::BgraPixels KeyPictureControl::Pixels() const {
    if (m_picture == nullptr) {
        return {};
    }
    return settings::BgraPixels{m_picture->bgra.data(), static_cast<int>(m_picture->width),
                                static_cast<int>(m_picture->height), m_picture->Stride()};
}

settings::ViewPlacement KeyPictureControl::Placement() const {
    const RECT client = GetClientRect();
    return settings::PlacePicture(ShownWidth(), ShownHeight(), client.right, client.bottom);
}

// The point is not tested here. During a drag the mouse is captured and may be outside the
// picture, so callers that care ask HoldsPoint first.
KeyPictureControl::Pixel KeyPictureControl::PixelAt(POINT point) const {
    const settings::ViewPlacement place = Placement();
    return Pixel{settings::PictureColumnAt(place, ShownWidth(), point.x),
                 settings::PictureRowAt(place, ShownHeight(), point.y)};
}

// The right and bottom edges are outside: a picture placed at x = 10 with a width of 100 holds 10
// to 109. With nothing to show, a width of 0 makes the answer false.
bool KeyPictureControl::HoldsPoint(POINT point) const {
    const settings::ViewPlacement place = Placement();
    return place.width > 0 && point.x >= place.x && point.x < place.x + place.width && point.y >= place.y &&
           point.y < place.y + place.height;
}

// Halfway between the start of the pixel and the start of the next one: a column that begins at 30
// in the view, with the next at 40, gives 35.
POINT KeyPictureControl::PointOf(Pixel pixel) const {
    const settings::ViewPlacement place = Placement();
    const int width = ShownWidth();
    const int height = ShownHeight();
    return POINT{
        (settings::ViewXOfColumn(place, width, pixel.x) +
         settings::ViewXOfColumn(place, width, pixel.x + 1)) /
            2,
        (settings::ViewYOfRow(place, height, pixel.y) + settings::ViewYOfRow(place, height, pixel.y + 1)) /
            2};
}

// A tally takes a byte a pixel while it is made: without that memory, the
// pixels are counted one by one instead.
std::uint64_t KeyPictureControl::CountKeyedPixels(const settings::KeyedColours& keyed) const {
    try {
        // The tally depends on the picture alone, so it serves one key after another and survives
        // changes of the marks; SetPicture drops it.
        if (!m_pictureTally) {
            m_pictureTally = settings::ColourTally::OfPicture(Pixels());
        }
        return m_pictureTally->CountKeyed(keyed);
    } catch (const std::bad_alloc&) {
        m_pictureTally.reset();
        return settings::CountKeyedPixels(keyed, Pixels());
    }
}

settings::SampleShares KeyPictureControl::CountKeyedMarks(const settings::KeyedColours& keyed) const {
    try {
        // The two tallies are made and dropped as a pair. If the second runs out of memory, the
        // handler gives up the first as well, which frees its memory before the direct count.
        if (!m_backdropTally || !m_subjectTally) {
            m_backdropTally =
                settings::ColourTally::OfArea(Pixels(), m_area, settings::SampleArea::Kind::Backdrop);
            m_subjectTally =
                settings::ColourTally::OfArea(Pixels(), m_area, settings::SampleArea::Kind::Subject);
        }
        return settings::SampleShares{m_backdropTally->CountKeyed(keyed), m_subjectTally->CountKeyed(keyed)};
    } catch (const std::bad_alloc&) {
        m_backdropTally.reset();
        m_subjectTally.reset();
        return settings::CountKeyedSamples(keyed, Pixels(), m_area);
    }
}

// Replaces the rectangle but leaves its kind, even if another kind has been chosen for drawing
// since. Without any mark it adds one, so Ctrl+A also works on a picture that has none.
void KeyPictureControl::SetLast(const settings::SampleRect& rect) {
    if (m_marks.empty()) {
        AddMark(rect);
        return;
    }
    m_marks.back().rect = rect;
    MarksChanged();
}

void KeyPictureControl::AddMark(const settings::SampleRect& rect) {
    m_marks.push_back(Mark{rect, m_drawKind});
    MarksChanged();
}

// Must follow every change of m_marks, as m_area, both mark tallies and the stripes in m_source
// are derived from them. The callback comes last so that a listener asking for Area() or
// CountKeyedMarks gets the new rectangles. A drag comes through here with each mouse move.
void KeyPictureControl::MarksChanged() {
    std::vector<settings::SampleRect> backdrop;
    std::vector<settings::SampleRect> subject;
    for (const Mark& mark : m_marks) {
        (mark.kind == MarkKind::Backdrop ? backdrop : subject).push_back(mark.rect);
    }
    const settings::BgraPixels pixels = Pixels();
    m_area = settings::SampleArea(pixels.width, pixels.height, backdrop, subject);
    m_backdropTally.reset();
    m_subjectTally.reset();
    m_sourceStale = true;
    Invalidate(false);
    if (onSelection) {
        onSelection();
    }
}

void KeyPictureControl::PaintText(HDC dc, const RECT& client, const std::wstring& text) const {
    fw::FillSolidRect(dc, 0, 0, client.right, client.bottom, ::GetSysColor(COLOR_BTNFACE));
    const fw::SelectGuard font(dc, DialogFont());
    const int previousMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF previousText = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    RECT area = client;
    ::InflateRect(&area, -Scaled(8), -Scaled(8));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    ::SetTextColor(dc, previousText);
    ::SetBkMode(dc, previousMode);
}

// A frame is not kept, so a view of the wrong size cannot be redrawn here and the area is filled
// with the face colour until another arrives. For a picture, a new key costs only PaintView, while
// new marks or a new size cost PlaceView as well.
void KeyPictureControl::Paint(HDC dc, const RECT& client) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (ShowsFrame()) {
        // The view as the last frame painted it; at another size, the next
        // frame paints it anew.
        if (m_view.size() ==
            static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom)) {
            PaintDib(dc, client);
        } else {
            fw::FillSolidRect(dc, 0, 0, client.right, client.bottom, face);
        }
    } else if (m_picture == nullptr || m_keyed == nullptr) {
        PaintText(dc, client,
                  m_emptyText.empty() ? L"Open, paste (Ctrl+V) or drop a picture here, or capture the screen."
                                      : m_emptyText);
    } else {
        // The view is computed from the source, so a new source makes it stale too, even where
        // only m_sourceStale was set.
        if (m_sourceStale) {
            m_source = settings::PlaceView(Pixels(), Placement(), client.right, client.bottom, &m_area,
                                           Scaled(kStripePixels));
            m_sourceStale = false;
            m_viewStale = true;
        }
        if (m_viewStale) {
            settings::PaintView(*m_keyed, m_source, Scaled(kCheckerPixels), DibPixelOf(face), m_view);
            m_viewStale = false;
        }
        PaintDib(dc, client);
        PaintMarks(dc);
    }
    // DrawFocusRect inverts what is under it, so it comes last, over a freshly drawn area; drawn
    // twice without a repaint between, it would vanish.
    if (HasFocus()) {
        RECT frame = client;
        ::DrawFocusRect(dc, &frame);
    }
}

void KeyPictureControl::PaintDib(HDC dc, const RECT& client) const {
    // The header below promises client.right x client.bottom pixels, and GDI would read past the
    // end of a smaller m_view.
    if (m_view.size() != static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom)) {
        return;  // drawn for another size; the next paint draws it anew
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    // A negative height means that the first row is the top one; a positive height would show the
    // view upside down.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(client.right), static_cast<DWORD>(client.bottom), 0, 0,
                        0, static_cast<UINT>(client.bottom), m_view.data(), &info, DIB_RGB_COLORS);
}

// Dashes of the kind's colour and white, which show on every picture; the
// last rectangle, which the keys work on, twice as thick.
void KeyPictureControl::PaintMarks(HDC dc) const {
    const settings::ViewPlacement place = Placement();
    const settings::BgraPixels pixels = Pixels();
    const fw::SelectGuard noFill(dc, ::GetStockObject(NULL_BRUSH));
    // With an opaque background GDI fills the gaps of a dotted pen with the background colour,
    // which gives the white between the dashes.
    const int previousMode = ::SetBkMode(dc, OPAQUE);
    const COLORREF previousBack = ::SetBkColor(dc, RGB(255, 255, 255));
    for (std::size_t i = 0; i < m_marks.size(); ++i) {
        const settings::SampleRect& s = m_marks[i].rect;
        const int left = settings::ViewXOfColumn(place, pixels.width, s.x);
        const int top = settings::ViewYOfRow(place, pixels.height, s.y);
        // At least a pixel each way, also for one picture pixel of a reduced picture.
        const int right = std::max(settings::ViewXOfColumn(place, pixels.width, s.x + s.width), left + 1);
        const int bottom = std::max(settings::ViewYOfRow(place, pixels.height, s.y + s.height), top + 1);
        const fw::GdiObject<HPEN> dashes(::CreatePen(
            PS_DOT, 1, m_marks[i].kind == MarkKind::Backdrop ? kBackdropOutline : kSubjectOutline));
        // Declared after the pen it selects, so it is destroyed first and the pen is no longer
        // selected when it is deleted.
        const fw::SelectGuard pen(dc, dashes.Get());
        // Thickness comes from nested one-pixel rectangles, each a pixel further out, because a
        // pen from CreatePen is dotted only at a width of 1. At 96 DPI the last mark gets two
        // rings and the others one.
        const int rings = Scaled(i + 1 == m_marks.size() ? 2 : 1);
        for (int ring = 0; ring < rings; ++ring) {
            ::Rectangle(dc, left - ring, top - ring, right + ring, bottom + ring);
        }
    }
    ::SetBkColor(dc, previousBack);
    ::SetBkMode(dc, previousMode);
}

void KeyPictureControl::OnMouseMove(POINT point, bool leftButtonDown) {
    if (m_picture == nullptr && !ShowsFrame()) {
        return;
    }
    // Measured from the pixel where the drag began, not from the last rectangle, so that dragging
    // back makes it smaller again.
    if (m_picture != nullptr && m_dragFrom && leftButtonDown) {
        const Pixel to = PixelAt(point);
        SetLast(settings::SelectionBetween(m_dragFrom->x, m_dragFrom->y, to.x, to.y));
    }
    if (onPoint) {
        onPoint(HoldsPoint(point) ? std::optional<Pixel>(PixelAt(point)) : std::nullopt);
    }
}

void KeyPictureControl::OnMouseLeave() {
    if (onPoint) {
        onPoint(std::nullopt);
    }
}

void KeyPictureControl::OnLeftButtonDown(POINT point) {
    if (m_picture == nullptr || !HoldsPoint(point)) {
        return;
    }
    const Pixel from = PixelAt(point);
    // Set before AddMark, so that a listener called from there already sees Dragging() as true.
    // The rectangle added runs from the pixel to itself, so a click without a move leaves a mark
    // too.
    m_dragFrom = from;
    ::SetCapture(m_hWnd);
    AddMark(settings::SelectionBetween(from.x, from.y, from.x, from.y));
}

void KeyPictureControl::OnLeftButtonUp(POINT point) {
    if (!m_dragFrom) {
        return;
    }
    const Pixel from = *m_dragFrom;
    // Ended before the capture is released, since ReleaseCapture sends the capture message at once
    // and OnCaptureLost runs inside it; the start is kept in a copy for the last SetLast. The
    // listener called from that finds Dragging() false and can tell the finished rectangle from
    // the ones on the way.
    m_dragFrom.reset();
    if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
    }
    if (m_picture != nullptr && !m_marks.empty()) {
        const Pixel to = PixelAt(point);
        SetLast(settings::SelectionBetween(from.x, from.y, to.x, to.y));
    }
}

void KeyPictureControl::OnCaptureLost() {
    m_dragFrom.reset();  // the rectangle stays as far as it was dragged
}

bool KeyPictureControl::OnKeyboardKey(UINT key) {
    if (m_picture == nullptr) {
        return false;
    }
    // The step follows the shorter side: 1920 x 1080 gives 1080 / 64 = 16 pixels, and 100 x 50
    // gives 0, raised to 1.
    const int width = static_cast<int>(m_picture->width);
    const int height = static_cast<int>(m_picture->height);
    // Steps of a 64th of the picture, so that a large one needs no thousand presses.
    const int step = std::max(1, std::min(width, height) / 64);
    // A new one starts at the top left, where a backdrop usually shows.
    const settings::SampleRect first{0, 0, step, step};
    if (key == 'A' && ::GetKeyState(VK_CONTROL) < 0) {
        SetLast(settings::SampleRect{0, 0, width, height});
        return true;
    }
    if (key == VK_INSERT) {
        AddMark(first);
        return true;
    }
    if (key == VK_DELETE) {
        if (!m_marks.empty()) {
            // A drag still under way ends here, otherwise the next mouse move would overwrite the
            // rectangle before the deleted one.
            m_dragFrom.reset();
            m_marks.pop_back();
            MarksChanged();
        }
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
    // Without Shift the first press only places the rectangle and does not move it. With Shift it
    // is resized as well: with a step of 16, Shift+Right starts one of 32 x 16.
    const bool starting = m_marks.empty();  // the first press starts one
    settings::SampleRect s = starting ? first : m_marks.back().rect;
    if (::GetKeyState(VK_SHIFT) < 0) {
        // The top left corner stays and the far edge stops at the picture's: in a width of 1920, a
        // rectangle at x = 1900 that is 10 wide would grow to 26 and is held at 20.
        s.width = std::clamp(s.width + dx * step, 1, width - s.x);
        s.height = std::clamp(s.height + dy * step, 1, height - s.y);
    } else if (!starting) {
        // The size stays and the position gives way: 16 wide at x = 1900 in a width of 1920, a
        // step of 16 leads to 1904, not 1916. As the rectangle never exceeds the picture, the
        // upper limit is not below 0, which std::clamp needs.
        s.x = std::clamp(s.x + dx * step, 0, width - s.width);
        s.y = std::clamp(s.y + dy * step, 0, height - s.height);
    }
    if (starting) {
        AddMark(s);
    } else {
        SetLast(s);
    }
    return true;
}
