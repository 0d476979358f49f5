// Whole numbers as a script or a state file writes them: decimal or "0x"
// hexadecimal, the whole text, no sign, no spaces. Stricter than the pages'
// boxes on purpose: qrt48ctl must refuse "0xff" typed for a decimal, an empty
// variable or "12ab", not send 0 or 12 to the device. devsim and the emulated
// device's state file read their numbers by the same rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace settings {

// Every value of the device's settings is one byte: what the pages clamp a
// typed value to, and what settings files and qrt48ctl accept.
inline constexpr std::uint64_t kLargestByte = 255;
inline constexpr std::string_view kByteRule = "a whole number from 0 to 255";

constexpr bool IsByteValue(std::int64_t value) {
    return value >= 0 && static_cast<std::uint64_t>(value) <= kLargestByte;
}

template <class Char>
int HexDigitValue(Char c) {
    if (c >= Char('0') && c <= Char('9')) {
        return static_cast<int>(c - Char('0'));
    }
    if (c >= Char('a') && c <= Char('f')) {
        return static_cast<int>(c - Char('a')) + 10;
    }
    if (c >= Char('A') && c <= Char('F')) {
        return static_cast<int>(c - Char('A')) + 10;
    }
    return -1;
}

// The whole text as a number no greater than `max`; nothing for anything else
// (empty, "0x" alone, a sign, blanks, digits other than ASCII ones, a value
// above `max`). Narrow and wide text alike.
template <class Char>
std::optional<std::uint64_t> ParseWholeNumber(std::basic_string_view<Char> text, std::uint64_t max) {
    std::uint64_t base = 10;
    std::size_t at = 0;
    if (text.size() > 2 && text[0] == Char('0') && (text[1] == Char('x') || text[1] == Char('X'))) {
        base = 16;
        at = 2;
    }
    if (at >= text.size()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = HexDigitValue(text[at]);
        if (digit < 0 || static_cast<std::uint64_t>(digit) >= base ||
            static_cast<std::uint64_t>(digit) > max ||
            value > (max - static_cast<std::uint64_t>(digit)) / base) {
            return std::nullopt;
        }
        value = value * base + static_cast<std::uint64_t>(digit);
    }
    return value;
}

}  // namespace settings
