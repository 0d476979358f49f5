// An edit box's margins, where the layout fixes its width: the margins
// Windows gives an edit box from its font (half the font's average character
// width a side, 3 pixels for the dialogs' 8-point Tahoma at 96 DPI) leave an
// 18-unit box 15 of its 23 pixels for text, where three digits take 18.
#pragma once

#include <windows.h>

#include <string_view>

namespace fw {

// Narrows the box's margins, where its own leave no room for a text
// `textWidth` pixels wide with the caret after it, to what makes that room,
// down to one pixel a side; margins that leave the room are kept. The box's
// size stays as it is. Call it once the box has its font (WM_SETFONT resets
// the margins).
void FitEditMargins(HWND edit, int textWidth);

// The width of `text` in the font of `control`.
int TextWidthIn(HWND control, std::wstring_view text);

// The width of the widest text of `count` digits in the font of `control`:
// its widest digit, `count` times.
int WidestDigitsWidth(HWND control, int count);

}  // namespace fw
