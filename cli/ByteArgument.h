// A byte value as qrt48ctl takes it from its command line: decimal or "0x"
// hexadecimal, the whole argument, 0 to 255. Stricter than the settings tool's
// boxes on purpose: a script that passes "0xff" or an empty variable must be
// told so, not have 0 sent to the device. (devsim reads its numbers by the
// same rule.)
#pragma once

#include <optional>
#include <string_view>

namespace cli {

// The value, or nothing for any other text: empty, a sign, blanks, other
// digits than ASCII ones, "0x" alone, or a number above 255.
std::optional<int> ParseByteArgument(std::wstring_view text);

}  // namespace cli
