// The key preview's Cb-Cr plane at one Y: each cell in its colour, the keyed
// cells as a checkerboard, the Bottom-Top box outlined, the Reference and the
// six 100 % colour-bar targets marked. The mouse, or the arrow keys once it
// has the focus, point at a cell, which the window reads out.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "framework/CustomControl.h"
#include "settings/ColourConversion.h"
#include "settings/key/KeyedColours.h"

class KeyPlaneControl : public fw::CustomControl {
public:
    static constexpr wchar_t kClassName[] = L"Qrt48KeyPlane";

    struct Cell {
        int cb;
        int cr;
    };

    // Told of the cell pointed at, and of nothing when the pointer leaves.
    std::function<void(std::optional<Cell>)> onPoint;

    // The plane at `y` for `keyed`'s range; a keyed cell is one whose own Y,
    // Cb and Cr lie within the range, so the keyed cells are the box's cut at `y`.
    void Show(int y, const settings::KeyedColours& keyed, std::optional<settings::YCbCr> reference);

    // Where the plane lies in the control (a square), the cell at a point of
    // the control, and the point in the middle of a cell.
    RECT PlaneRect() const;
    std::optional<Cell> CellAt(POINT point) const;
    POINT CentreOf(Cell cell) const;

private:
    void Paint(HDC dc, const RECT& client) override;
    void OnMouseMove(POINT point, bool leftButtonDown) override;
    void OnMouseLeave() override;
    bool OnKeyboardKey(UINT key) override;
    void OnFocusChanged(bool focused) override;

    void PaintBox(HDC dc, const RECT& plane) const;
    void PaintTargets(HDC dc, const RECT& plane) const;
    void PaintMarker(HDC dc, POINT centre, bool round) const;

    int m_y = -1;
    std::vector<std::uint32_t> m_colours;  // the cells' colours at m_y
    std::vector<std::uint32_t> m_picture;  // the same, keyed cells as a checkerboard
    std::vector<std::uint32_t> m_scaled;   // m_picture at the size it is drawn
    settings::ChromaKeyBounds m_range{};
    int m_shownY = -1;  // the Y and the range's cut that m_picture shows
    bool m_crossesY = false;
    std::optional<settings::YCbCr> m_reference;
    Cell m_keyboardCell{128, 128};  // where the arrow keys point
};
