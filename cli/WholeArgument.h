// A whole number as qrt48ctl takes it from its command line: decimal or "0x"
// hexadecimal, the whole argument, from 0 to a largest value. The rule of
// every number qrt48ctl reads, bytes (ByteArgument.h) and picture
// coordinates alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cli {

// The value, or nothing for any other text: empty, a sign, blanks, other
// digits than ASCII ones, "0x" alone, or a number above `largest`.
std::optional<std::int64_t> ParseWholeArgument(std::wstring_view text, std::int64_t largest);

}  // namespace cli
