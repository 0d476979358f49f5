// The one rule by which the pages read a number back from an edit box's text.
#pragma once

#include <cstdint>
#include <string_view>

namespace settings {

// Reads a whole number from the start of a text the way the C runtime's
// wide-string-to-int conversion does in the "C" locale: leading ASCII white
// space (space, tab, line feed, vertical tab, form feed, carriage return) is
// skipped, one optional '+' or '-' is taken, then ASCII decimal digits up to the
// first other character; the rest of the text is ignored. A text without digits
// reads as 0, and a number beyond the signed 32-bit range reads as the nearer
// limit. Only the characters of the view are read, each at most once.
std::int32_t ParseValue(std::wstring_view text);

}  // namespace settings
