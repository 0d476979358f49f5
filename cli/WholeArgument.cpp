/*
 * Reads an argument digit by digit into a 64-bit number, in base 10 or, after 0x, base 16, and
 * gives up at the first character or step that does not fit.
 */
#include "cli/WholeArgument.h"

namespace cli {
namespace {

int DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f') {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F') {
        return c - L'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::int64_t> ParseWholeArgument(std::wstring_view text, std::int64_t largest) {
    int base = 10;
    // More than two characters are required, so "0x" alone keeps its prefix and fails at the x;
    // "0x1F" gives 31.
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || largest < 0) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const wchar_t c : text) {
        const int digit = DigitValue(c);
        // DigitValue knows the letters in either base, so the base is tested here: "1f" without 0x
        // is refused.
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        // Checked before the step, so that a long run of digits cannot overflow.
        if (digit > largest || value > (largest - digit) / base) {
            return std::nullopt;
        }
        // With largest 255, 25 may be followed by 5, as (255 - 5) / 10 is 25, but not by 6, as
        // (255 - 6) / 10 is 24.
        value = value * base + digit;
    }
    return value;
}

}  // namespace cli
