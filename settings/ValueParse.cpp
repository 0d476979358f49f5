#include "settings/ValueParse.h"

#include <cstddef>
#include <limits>

namespace settings {
namespace {

bool IsAsciiSpace(wchar_t c) {
    // Only ASCII: the runtime's "C" locale treats no other character as white
    // space, so a non-breaking space in front of a number makes it read as 0.
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

bool IsAsciiDigit(wchar_t c) {
    // Other scripts' digits (Arabic-Indic, full-width, ...) end the number.
    return c >= L'0' && c <= L'9';
}

}  // namespace

std::int32_t ParseValue(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }

    // The magnitude saturates just above the largest one that fits, so that an
    // arbitrarily long digit run can neither overflow nor change the result.
    constexpr std::int64_t kMaxPositive = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMaxNegative = kMaxPositive + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        if (magnitude <= kMaxNegative) {
            magnitude = magnitude * 10 + static_cast<std::int64_t>(text[i] - L'0');
        }
    }

    if (negative) {
        return magnitude >= kMaxNegative ? std::numeric_limits<std::int32_t>::min()
                                         : static_cast<std::int32_t>(-magnitude);
    }
    return magnitude >= kMaxPositive ? std::numeric_limits<std::int32_t>::max()
                                     : static_cast<std::int32_t>(magnitude);
}

}  // namespace settings
