// What a transfer's returned value is, and whether it says the transfer
// failed. A C++ name declares the return type, which fixes how much of the
// register pair the function fills (a byte or a bool only the low byte of
// EAX, an __int64 the whole of RAX on x64 and EDX:EAX on x86) and which
// values are failures. A plain or __stdcall name says nothing of it: the
// contract's int is read by the contract's rule (VendorApi.h).
// No Windows headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace device {

enum class ReturnKind : std::uint8_t {
    Undeclared,  // the name gives no type: the contract's int
    Signed,
    Unsigned,
    Bool,
    Void,
};

struct ReturnType {
    ReturnKind kind = ReturnKind::Undeclared;
    std::uint8_t bits = 32;  // of the value: 8, 16, 32 or 64 (a bool: 8)
    std::string_view name;   // as the signature spells it ("unsigned __int64"); empty when undeclared
    bool operator==(const ReturnType&) const = default;
};

// The return type that a type's MSVC decoration code ("H", "_J", "_N", "X")
// gives a transfer; nothing for any type but an integer type, bool or void.
std::optional<ReturnType> TransferReturnType(std::string_view code);

// A function declared to return a 64-bit integer is called as one, so that
// the upper half of its result is taken too.
inline bool ReturnsSixtyFourBits(const ReturnType& type) {
    return (type.kind == ReturnKind::Signed || type.kind == ReturnKind::Unsigned) && type.bits == 64;
}

struct ReturnedValue {
    bool failed = false;
    std::string text;  // the value read and its type, e.g. "2147483648 (__int64)"
};

// The value a transfer returned: the part of `raw` (RAX, or EDX:EAX on x86,
// as the call left them) that `type` fills, and whether it is a failure:
// below zero for a signed type and the contract's int; the top bit set for
// an unsigned type, which is where a negative code passed through it ends;
// false for a bool. A void function reports nothing, which is no failure.
ReturnedValue ReadReturned(const ReturnType& type, std::uint64_t raw);

}  // namespace device
