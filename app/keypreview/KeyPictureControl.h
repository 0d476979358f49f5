// The key preview's picture: scaled to fit, its keyed pixels as a
// checkerboard, and the rectangles that "Fit to selection" fits to, marked
// on it: the backdrop's (to be keyed) and the subject's (to be kept), each
// kind in its colour, with the holes (subject pixels keyed) and the backdrop
// left unkeyed striped. A drag adds a rectangle of the kind chosen. With the
// focus, the keys work on the last rectangle: Ctrl+A makes it the whole
// picture, the arrow keys move it (the first press starts one at the top
// left), Shift with them changes its size; Insert starts another, Delete
// removes it.
//
// Or a camera's frames, live: each keyed by the frame rule into the view as a
// picture is shown, only the pixels the view shows decoded; no rectangles then.
// Without either, a line of text in its middle says what to do, or what the
// camera does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/CustomControl.h"
#include "framework/Picture.h"
#include "settings/key/ColourTally.h"
#include "settings/key/KeyFit.h"
#include "settings/key/KeyPictureView.h"
#include "settings/key/KeyedColours.h"
#include "settings/key/SampleArea.h"
#include "settings/key/VideoFrame.h"

class KeyPictureControl : public fw::CustomControl {
public:
    static constexpr wchar_t kClassName[] = L"Qrt48KeyPicture";

    struct Pixel {
        int x;
        int y;
    };

    enum class MarkKind { Backdrop, Subject };
    struct Mark {
        settings::SampleRect rect;
        MarkKind kind;
    };

    // Told when the rectangles change, and of the pixel under the mouse
    // (nothing when it leaves the picture).
    std::function<void()> onSelection;
    std::function<void(std::optional<Pixel>)> onPoint;

    // The picture and the key to show it with; both belong to the caller and
    // must stay until they are replaced here. Null: none. A new picture
    // clears the rectangles.
    void SetPicture(const fw::Picture* picture);
    void SetKey(const settings::KeyedColours* keyed);

    // A camera's frame keyed with `keyed`, in place of any picture, and
    // painted before this returns; it stays shown until the next frame or a
    // picture. With `count`, returns how many of its pixels are keyed. A
    // frame the rule cannot read shows nothing.
    std::optional<std::uint64_t> ShowFrame(const settings::VideoFrame& frame,
                                           const settings::KeyedColours& keyed, bool count);
    bool ShowsFrame() const { return m_frameWidth > 0; }
    // Neither picture nor frame: the text shown instead (empty: how to get a picture).
    void SetEmptyText(const std::wstring& text);

    // The rectangles, in the order drawn; the last is the one the keys work on.
    const std::vector<Mark>& Marks() const { return m_marks; }
    std::optional<settings::SampleRect> Selection() const {
        return m_marks.empty() ? std::nullopt : std::optional<settings::SampleRect>(m_marks.back().rect);
    }
    // Their pixels: the backdrop's and the subject's, as a fit samples them.
    const settings::SampleArea& Area() const { return m_area; }
    void ClearMarks();
    bool Dragging() const { return m_dragFrom.has_value(); }

    // What `keyed` keys of the picture's pixels, and of the marked ones:
    // counted from tallies of their colours, made once for a picture and
    // its marks, so that a change of the range costs little.
    std::uint64_t CountKeyedPixels(const settings::KeyedColours& keyed) const;
    settings::SampleShares CountKeyedMarks(const settings::KeyedColours& keyed) const;
    // The kind the next rectangle is drawn as.
    void SetDrawKind(MarkKind kind) { m_drawKind = kind; }

    // The picture's pixels, as the key's rules take them; none without a picture.
    settings::BgraPixels Pixels() const;
    // The size shown, the picture's or the frame's; 0 x 0 for neither.
    int ShownWidth() const;
    int ShownHeight() const;

    // The control's point in the middle of the picture's pixel (x, y), for a
    // selection made by the program (a test's drag).
    POINT PointOf(Pixel pixel) const;

private:
    void Paint(HDC dc, const RECT& client) override;
    void OnSize() override { m_sourceStale = m_viewStale = true; }
    void OnMouseMove(POINT point, bool leftButtonDown) override;
    void OnMouseLeave() override;
    void OnLeftButtonDown(POINT point) override;
    void OnLeftButtonUp(POINT point) override;
    void OnCaptureLost() override;
    bool OnKeyboardKey(UINT key) override;

    settings::ViewPlacement Placement() const;
    Pixel PixelAt(POINT point) const;
    bool HoldsPoint(POINT point) const;
    // The last rectangle made `rect`, or a new one of the kind drawn.
    void SetLast(const settings::SampleRect& rect);
    void AddMark(const settings::SampleRect& rect);
    void MarksChanged();
    void PaintMarks(HDC dc) const;
    void PaintText(HDC dc, const RECT& client, const std::wstring& text) const;
    void PaintDib(HDC dc, const RECT& client) const;
    void SetName();

    const fw::Picture* m_picture = nullptr;
    const settings::KeyedColours* m_keyed = nullptr;
    settings::ViewSource m_source;      // what each pixel of the client area shows
    bool m_sourceStale = true;          // until the picture, its marks or the size change
    std::vector<std::uint32_t> m_view;  // the client area as drawn, until the key changes too
    bool m_viewStale = true;
    std::vector<Mark> m_marks;
    settings::SampleArea m_area;
    mutable std::optional<settings::ColourTally> m_pictureTally;  // made when first asked for
    mutable std::optional<settings::ColourTally> m_backdropTally;
    mutable std::optional<settings::ColourTally> m_subjectTally;
    // The size of the frame shown, whose view m_view holds.
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::wstring m_emptyText;
    MarkKind m_drawKind = MarkKind::Backdrop;
    std::optional<Pixel> m_dragFrom;  // while the left button drags the last rectangle
};
