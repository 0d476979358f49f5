// How the messages about settings quote what they were given and point at a
// place in a file: one form for the settings file's complaints and
// qrt48ctl's usage errors alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace settings {

// A text as a JSON string for a message: at most 40 characters of it (then
// "..."), with every control character (C0, DEL, C1) escaped and broken
// UTF-8 replaced, so that nothing a file or a command line holds reaches a
// terminal raw.
std::string QuotedForMessage(std::string_view utf8);

// "line 7: " (or "line 7, column 3: ") and the message; the message alone
// for line 0 (no line applies).
std::string AtLine(std::size_t line, std::string message, std::size_t column = 0);

}  // namespace settings
