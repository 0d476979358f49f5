/*
 * Turns the raw register value a transfer left behind into readable text and a failure flag. A
 * type code is looked up in a fixed table for its kind, width and name; that type then decides
 * which low bits of the raw value count and which values mean failure. No state is kept between
 * calls.
 */
#include "device/portable/TransferReturn.h"

#include <array>

#include "device/portable/VendorApi.h"

namespace device {
namespace {

struct CodedType {
    std::string_view code;
    // The name views a string literal, so copies handed out stay valid for the whole run.
    ReturnType type;
};

// MSVC's codes of the integer types, bool and void, with the names
// UnDecorateSymbolName gives them; char is signed in MSVC.
constexpr std::array<CodedType, 19> kReturnTypes{{
    {"C", {ReturnKind::Signed, 8, "signed char"}},
    {"D", {ReturnKind::Signed, 8, "char"}},
    {"E", {ReturnKind::Unsigned, 8, "unsigned char"}},
    {"F", {ReturnKind::Signed, 16, "short"}},
    {"G", {ReturnKind::Unsigned, 16, "unsigned short"}},
    {"H", {ReturnKind::Signed, 32, "int"}},
    {"I", {ReturnKind::Unsigned, 32, "unsigned int"}},
    {"J", {ReturnKind::Signed, 32, "long"}},
    {"K", {ReturnKind::Unsigned, 32, "unsigned long"}},
    {"_D", {ReturnKind::Signed, 8, "__int8"}},
    {"_E", {ReturnKind::Unsigned, 8, "unsigned __int8"}},
    {"_F", {ReturnKind::Signed, 16, "__int16"}},
    {"_G", {ReturnKind::Unsigned, 16, "unsigned __int16"}},
    {"_H", {ReturnKind::Signed, 32, "__int32"}},
    {"_I", {ReturnKind::Unsigned, 32, "unsigned __int32"}},
    {"_J", {ReturnKind::Signed, 64, "__int64"}},
    {"_K", {ReturnKind::Unsigned, 64, "unsigned __int64"}},
    {"_N", {ReturnKind::Bool, 8, "bool"}},
    {"X", {ReturnKind::Void, 0, "void"}},
}};

// Drops register bits above the type's width, which the function need not have set: 0x1234FF at 8
// bits gives 0xFF. Shifting by 64 would be undefined, so full width passes unchanged.
std::uint64_t LowBits(std::uint64_t raw, unsigned bits) {
    return bits >= 64 ? raw : raw & ((std::uint64_t{1} << bits) - 1);
}

std::string Typed(const std::string& value, const ReturnType& type) {
    return value + " (" + std::string(type.name) + ")";
}

}  // namespace

// The whole code must match, case included: "J" is 32 bits wide, "_J" 64.
std::optional<ReturnType> TransferReturnType(std::string_view code) {
    for (const CodedType& coded : kReturnTypes) {
        if (coded.code == code) {
            return coded.type;
        }
    }
    return std::nullopt;
}

ReturnedValue ReadReturned(const ReturnType& type, std::uint64_t raw) {
    switch (type.kind) {
        case ReturnKind::Undeclared: {
            // Only the low 32 bits count, so 0x00000000FFFFFFFF reads as -1, a failure.
            const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
            return {I2CTransferFailed(value) != 0,
                    std::to_string(value) + " (read as an int: its name gives no type)"};
        }
        case ReturnKind::Signed: {
            const std::uint64_t bits = LowBits(raw, type.bits);
            // At 8 bits, 0xFF ^ 0x80 is 0x7F, and less 0x80 gives -1; 0x05 comes back as 5.
            const std::uint64_t sign = std::uint64_t{1} << (type.bits - 1);
            // Sign-extended by hand: the value's own width is not a C++ type here.
            const auto value = static_cast<std::int64_t>((bits ^ sign) - sign);
            return {value < 0, Typed(std::to_string(value), type)};
        }
        case ReturnKind::Unsigned: {
            const std::uint64_t value = LowBits(raw, type.bits);
            // A 16-bit 0xFFFF fails yet is shown as 65535.
            return {(value >> (type.bits - 1)) != 0, Typed(std::to_string(value), type)};
        }
        case ReturnKind::Bool: {
            // Bits above the low byte are ignored: 0x100 reads as false, a failure.
            const bool value = LowBits(raw, 8) != 0;
            return {!value, Typed(value ? "true" : "false", type)};
        }
        case ReturnKind::Void:
            return {false, Typed("nothing", type)};
    }
    return {};
}

}  // namespace device
