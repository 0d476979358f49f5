// The background page's colour swatch: where it sits and how it is drawn.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace background {

// One colour component as the swatch shows it: the edit text's value by the
// pages' one parse rule, whole text, kept to its low 8 bits (so "-1" is 255).
// Any text, of any length, gives a component.
std::uint8_t PreviewComponent(std::wstring_view text);

// The swatch's outer rectangle (right and bottom exclusive) for the B edit's
// rectangle: the edit's size and top, its left edge moved right by a quarter
// of itself, which puts the swatch just right of the edit.
RECT PreviewFrame(const RECT& editB);

// A one-pixel black frame, a one-pixel white ring inside it, then `colour`.
// Uses its own pen and brush, whatever `dc` holds, and leaves `dc` as it was.
void PaintPreview(HDC dc, const RECT& frame, COLORREF colour);

}  // namespace background
