// A label (a static text control, left-aligned and word-wrapped) whose text,
// wrapped at its width, needs more lines than its box holds at the font's
// line spacing: the system cuts the last lines off, and the layout fixes the
// box's size. Such a label draws its lines closer together, by at most the
// font's internal leading (the room above its capitals that accents use),
// so that every line shows whole within the box. A label whose text fits,
// or would not fit even so, is drawn by the system as before.
#pragma once

#include <windows.h>

namespace fw {

// From now on, for as long as the label lives, whatever its text.
void FitLabelLines(HWND label);

// FitLabelLines for every left-aligned, word-wrapped label of `dialog`.
void FitLabelLinesOf(HWND dialog);

}  // namespace fw
