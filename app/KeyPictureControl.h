// The key preview's picture: scaled to fit, its keyed pixels as a
// checkerboard, and a selection dragged over it for "Fit to selection". With
// the focus, Ctrl+A selects the whole picture, the arrow keys move the
// selection (the first press starts one at the top left) and Shift with them
// changes its size.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "framework/CustomControl.h"
#include "framework/Picture.h"
#include "settings/KeyFit.h"
#include "settings/KeyPictureView.h"
#include "settings/KeyedColours.h"

class KeyPictureControl : public fw::CustomControl {
public:
    static constexpr wchar_t kClassName[] = L"Qrt48KeyPicture";

    struct Pixel {
        int x;
        int y;
    };

    // Told when the selection changes, and of the pixel under the mouse
    // (nothing when it leaves the picture).
    std::function<void()> onSelection;
    std::function<void(std::optional<Pixel>)> onPoint;

    // The picture and the key to show it with; both belong to the caller and
    // must stay until they are replaced here. Null: none. A new picture
    // clears the selection.
    void SetPicture(const fw::Picture* picture);
    void SetKey(const settings::KeyedColours* keyed);

    const std::optional<settings::SampleRect>& Selection() const { return m_selection; }

    // The control's point in the middle of the picture's pixel (x, y), for a
    // selection made by the program (a test's drag).
    POINT PointOf(Pixel pixel) const;

private:
    void Paint(HDC dc, const RECT& client) override;
    void OnSize() override { m_viewStale = true; }
    void OnMouseMove(POINT point, bool leftButtonDown) override;
    void OnMouseLeave() override;
    void OnLeftButtonDown(POINT point) override;
    void OnLeftButtonUp(POINT point) override;
    void OnCaptureLost() override;
    bool OnKeyDown(UINT key) override;

    settings::ViewPlacement Placement() const;
    settings::BgraPixels Pixels() const;
    Pixel PixelAt(POINT point) const;
    bool HoldsPoint(POINT point) const;
    void Select(std::optional<settings::SampleRect> selection);
    void PaintSelection(HDC dc) const;

    const fw::Picture* m_picture = nullptr;
    const settings::KeyedColours* m_keyed = nullptr;
    std::vector<std::uint32_t> m_view;  // the client area as drawn, until the picture, key or size change
    bool m_viewStale = true;
    std::optional<settings::SampleRect> m_selection;
    std::optional<Pixel> m_dragFrom;  // while the left button drags a selection
};
