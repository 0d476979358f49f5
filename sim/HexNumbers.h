// Numbers as the state file and devsim write them; they are read by
// settings::ParseWholeNumber.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/WholeNumber.h"

namespace sim {

// One byte as two lower-case hexadecimal digits, e.g. "0a".
std::string HexByte(std::uint8_t value);
// Bytes as HexByte separated by single spaces, e.g. "00 00 0a".
std::string HexBytes(std::span<const std::uint8_t> bytes);
// "0x" and at least two lower-case hexadecimal digits, e.g. "0x06", "0x1234".
std::string HexNumber(std::uint32_t value);
// One or two hexadecimal digits without "0x".
std::optional<std::uint8_t> ParseHexByte(std::string_view text);

}  // namespace sim
