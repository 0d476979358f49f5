// A colour component's edit box as both pages read and rewrite it: the value
// its text stands for, the byte its swatch shows, and the focus-loss rule.
#pragma once

#include <cstdint>
#include <span>

#include "framework/Window.h"
#include "settings/FocusLoss.h"

namespace pages {

// The box's whole text by the pages' one parse rule.
int ValueOf(const fw::CWnd& box);

// The box's value kept to its low eight bits, as a swatch shows it ("-1" is
// 255). The boxes the program writes only ever hold 0 to 255, but a typed
// text of any length gives a component too.
std::uint8_t ComponentOf(const fw::CWnd& box);

// Gives each box's text the room for three digits, the most a component the
// program writes has: the layout's 18-unit boxes are too narrow for them
// with the margins the system gives an edit box (fw::FitEditMargins). The
// boxes share one font.
void MakeRoomForThreeDigits(std::span<const fw::CWnd* const> boxes);

// Rewrites the box as settings::TextAfterFocusLoss says, touching it only when the text
// changes (so the caret and the selection stay where they are otherwise).
// Returns the value the text had before.
int ApplyFocusLoss(const fw::CWnd& box, settings::EmptyText empty);

}  // namespace pages
