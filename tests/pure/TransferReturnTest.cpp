// A transfer's returned value read as its declared type: only the part of
// the registers that the type fills (the rest is whatever they held before),
// and the failure rule of that type.
#include "device/portable/TransferReturn.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/NamedCase.h"

namespace device {
namespace {

struct ReadCase : named_cases::NamedCase {
    ReturnType type;
    std::uint64_t raw;  // RAX, or EDX:EAX
    bool failed;
    const char* text;
};

constexpr ReturnType kUndeclared{};
constexpr ReturnType kInt64{ReturnKind::Signed, 64, "__int64"};
constexpr ReturnType kUint64{ReturnKind::Unsigned, 64, "unsigned __int64"};
constexpr ReturnType kInt{ReturnKind::Signed, 32, "int"};
constexpr ReturnType kUnsignedLong{ReturnKind::Unsigned, 32, "unsigned long"};
constexpr ReturnType kShort{ReturnKind::Signed, 16, "short"};
constexpr ReturnType kUnsignedShort{ReturnKind::Unsigned, 16, "unsigned short"};
constexpr ReturnType kChar{ReturnKind::Signed, 8, "char"};
constexpr ReturnType kUnsignedChar{ReturnKind::Unsigned, 8, "unsigned char"};
constexpr ReturnType kBool{ReturnKind::Bool, 8, "bool"};
constexpr ReturnType kVoid{ReturnKind::Void, 0, "void"};

constexpr char kAsInt[] = " (read as an int: its name gives no type)";

const ReadCase kReads[] = {
    // A name that gives no type: the contract's int, negative fails.
    {"UndeclaredZero", kUndeclared, 0, false, "0"},
    {"UndeclaredNegative", kUndeclared, 0xDEADBEEFFFFFFFFCu, true, "-4"},
    {"UndeclaredUpperHalfIgnored", kUndeclared, 0xFFFFFFFF00000001u, false, "1"},
    // 64 bits, whole: the upper half decides.
    {"Int64AboveInt32", kInt64, 0x80000000u, false, "2147483648 (__int64)"},
    {"Int64NegativeWithZeroLowHalf", kInt64, 0xFFFFFFFF00000000u, true, "-4294967296 (__int64)"},
    {"Int64MinusOne", kInt64, 0xFFFFFFFFFFFFFFFFu, true, "-1 (__int64)"},
    {"Uint64AllLowBits", kUint64, 0xFFFFFFFFu, false, "4294967295 (unsigned __int64)"},
    {"Uint64TopBit", kUint64, 0x8000000000000000u, true, "9223372036854775808 (unsigned __int64)"},
    {"Uint64MinusOne", kUint64, 0xFFFFFFFFFFFFFFFFu, true, "18446744073709551615 (unsigned __int64)"},
    // 32 bits: the upper half is not the function's.
    {"IntNegative", kInt, 0x12345678FFFFFFFCu, true, "-4 (int)"},
    {"IntByteCount", kInt, 0xFFFFFFFF00000006u, false, "6 (int)"},
    {"UnsignedLongTopBit", kUnsignedLong, 0x80000000u, true, "2147483648 (unsigned long)"},
    {"UnsignedLongBelowTopBit", kUnsignedLong, 0xFFFFFFFF7FFFFFFFu, false, "2147483647 (unsigned long)"},
    // 16 and 8 bits.
    {"ShortNegative", kShort, 0x1234FFFCu, true, "-4 (short)"},
    {"UnsignedShortTopBit", kUnsignedShort, 0x1234FFFCu, true, "65532 (unsigned short)"},
    {"UnsignedShortBelowTopBit", kUnsignedShort, 0xFFFF7FFFu, false, "32767 (unsigned short)"},
    {"CharNegative", kChar, 0x123456FCu, true, "-4 (char)"},
    {"CharOne", kChar, 0xFFFFFF01u, false, "1 (char)"},
    {"UnsignedCharTopBit", kUnsignedChar, 0x123456FCu, true, "252 (unsigned char)"},
    {"UnsignedCharCount", kUnsignedChar, 0xFFFFFF06u, false, "6 (unsigned char)"},
    // A bool fills the low byte only; false is the failure.
    {"BoolFalse", kBool, 0xFFFFFF00u, true, "false (bool)"},
    {"BoolFalseAboveTheByte", kBool, 0x100u, true, "false (bool)"},
    {"BoolTrue", kBool, 0xFFFFFF01u, false, "true (bool)"},
    // A function of no result reports nothing, which is no failure.
    {"Void", kVoid, 0xFFFFFFFFFFFFFFFFu, false, "nothing (void)"},
};

class ReadReturnedTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadReturnedTest, TakesTheDeclaredPartAndItsFailureRule) {
    const ReadCase& c = GetParam();
    const ReturnedValue value = ReadReturned(c.type, c.raw);
    EXPECT_EQ(value.failed, c.failed);
    EXPECT_EQ(value.text, std::string(c.text) + (c.type == kUndeclared ? kAsInt : ""));
}

INSTANTIATE_TEST_SUITE_P(Types, ReadReturnedTest, ::testing::ValuesIn(kReads), named_cases::CaseName());

TEST(TransferReturnType, OnlyIntegerTypesBoolAndVoid) {
    EXPECT_EQ(TransferReturnType("_J"), kInt64);
    EXPECT_EQ(TransferReturnType("K"), kUnsignedLong);
    EXPECT_EQ(TransferReturnType("_N"), kBool);
    for (const char* code : {"M", "N", "O", "_W", "P", "V", "_L", ""}) {
        EXPECT_FALSE(TransferReturnType(code).has_value()) << code;
    }
    EXPECT_TRUE(ReturnsSixtyFourBits(kUint64));
    EXPECT_FALSE(ReturnsSixtyFourBits(kUnsignedLong));
    EXPECT_FALSE(ReturnsSixtyFourBits(kUndeclared));
}

}  // namespace
}  // namespace device
