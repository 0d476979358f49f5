// The colour swatch that stands beside a group's B box on the chroma key and
// background colour pages: where it sits, and how it is drawn.
#pragma once

#include <windows.h>

namespace pages {

// The swatch's outer rectangle (right and bottom exclusive) for its anchor box's
// rectangle in the page: the anchor's size and top, its left edge moved right
// by the anchor's left edge over `divisor`, truncated. Each swatch has its own
// divisor, which fixes its place on its page, clear of the anchor box.
RECT SwatchFrame(const RECT& anchor, double divisor);

// A one-pixel black frame, a one-pixel white ring inside it, then `colour`.
// Uses its own pen and brush, whatever `dc` holds, and leaves `dc` as it was.
void PaintSwatch(HDC dc, const RECT& frame, COLORREF colour);

}  // namespace pages
