// The rule a colour component's box applies when it loses the focus. Both
// pages use it; they differ only in what they make of an empty box.
#pragma once

#include <string>
#include <string_view>

namespace settings {

// What becomes of an empty box: the chroma key page leaves it empty, the
// background colour page writes "0" into it.
enum class EmptyText { Kept, Zero };

// The text a box holds after it loses the focus, given the text it holds: a
// number above 255 (by the pages' one parse rule) becomes "255", a negative
// one "0", the empty text "0" when `empty` says so; any other text, including
// one without digits, stays exactly as typed. Any text, of any length, gives
// a result.
std::wstring TextAfterFocusLoss(std::wstring_view text, EmptyText empty);

}  // namespace settings
