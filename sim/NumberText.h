// Numbers as the state file and devsim's command line write them: decimal or
// "0x" hexadecimal, no sign, no spaces. Shared by narrow (file) and wide
// (command line) text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sim {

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

// The whole text as a number no greater than `max`; nothing for anything else.
template <class Char>
std::optional<std::uint64_t> ParseUnsigned(std::basic_string_view<Char> text, std::uint64_t max) {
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

// One byte as two lower-case hexadecimal digits, e.g. "0a".
std::string HexByte(std::uint8_t value);
// Bytes as HexByte separated by single spaces, e.g. "00 00 0a".
std::string HexBytes(std::span<const std::uint8_t> bytes);
// "0x" and at least two lower-case hexadecimal digits, e.g. "0x06", "0x1234".
std::string HexNumber(std::uint32_t value);
// One or two hexadecimal digits without "0x".
std::optional<std::uint8_t> ParseHexByte(std::string_view text);

}  // namespace sim
