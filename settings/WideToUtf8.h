// Wide text, as Windows hands over a command line, to UTF-8 for messages.
#pragma once

#include <string>
#include <string_view>

namespace settings {

// UTF-16 where wchar_t has 16 bits (Windows), UTF-32 where it has 32. What is
// not a character (a lone surrogate, a value beyond U+10FFFF) becomes U+FFFD,
// so the result is always valid UTF-8.
std::string ToUtf8(std::wstring_view text);

// The same, safe to print to a terminal: control characters (C0, DEL and C1,
// which a terminal may take as commands) are escaped as a JSON string escapes
// them, "\u001b", "\n". A backslash stays as it is, so paths read as typed.
std::string PrintableUtf8(std::wstring_view text);

}  // namespace settings
