#include "sim/HexNumbers.h"

namespace sim {
namespace {
constexpr char kHexDigits[] = "0123456789abcdef";
}  // namespace

std::string HexByte(std::uint8_t value) {
    return std::string{kHexDigits[value >> 4], kHexDigits[value & 0x0f]};
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += HexByte(byte);
    }
    return text;
}

std::string HexNumber(std::uint32_t value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[value & 0x0f]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() < 2) {
        digits.insert(digits.begin(), '0');
    }
    return "0x" + digits;
}

std::optional<std::uint8_t> ParseHexByte(std::string_view text) {
    if (text.empty() || text.size() > 2) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        const int digit = settings::HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace sim
