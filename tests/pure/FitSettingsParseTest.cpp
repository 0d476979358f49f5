// The trim, the margin and the holes as the key preview's boxes take them
// (the trim and the holes also as qrt48ctl fit --trim and --holes do).
#include "settings/key/FitSettingsParse.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/WideToUtf8.h"

namespace settings {
namespace {

// Leading zeros and trailing decimal zeros are accepted: 007 is 7 and 2.50 is 2.5.
TEST(FitText, TakesPercentsBelowFiftyToTheHundredth) {
    const struct {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"0", 0.0},   {L"1", 1.0},     {L"0.5", 0.5},  {L"12.25", 12.25}, {L"49.99", 49.99},
        {L"007", 7.0}, {L"0.05", 0.05}, {L"2.50", 2.5}, {L"49", 49.0},     {L"0.00", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        const std::optional<double> value = ParseTrimPercent(c.text);
        // ASSERT, because the next line reads the value, which must not happen on an empty
        // optional.
        ASSERT_TRUE(value.has_value());
        // The comparison is exact, so the parser must give the very double the literal has. 4999 /
        // 100 does for 49.99; adding tenths and hundredths one by one could miss it in the last
        // bit.
        EXPECT_EQ(*value, c.value);
    }
}

TEST(FitText, RefusesEveryOtherText) {
    // The 22-digit number exceeds 64 bits and must be refused, not wrapped into range. U+FF11 is a
    // full-width 1, which a Unicode-aware digit test would let through.
    const wchar_t* const refused[] = {
        L"",   L"50",     L"50.0",  L"99",  L"1000000000000000000000",
        L"-1", L"+1",     L" 1",    L"1 ",  L"1.",
        L".5", L"1,5",    L"1.234", L"1e1", L"0x1",
        L"1%", L"\uff11", L"1.a",   L"a",   L"1..5",
    };
    for (const wchar_t* text : refused) {
        EXPECT_FALSE(ParseTrimPercent(text).has_value()) << ToUtf8(text);
    }
    // Only the characters of the view are read.
    EXPECT_EQ(ParseTrimPercent(std::wstring_view(L"1.25", 3)), 1.2);
}

TEST(FitText, TakesTheHolesFrom0To100IncludedToTheHundredth) {
    // Unlike the trim, the upper bound itself is allowed. 100.01 fails by range, 0.001 by its
    // third decimal.
    const struct {
        const wchar_t* text;
        std::optional<double> value;
    } cases[] = {
        {L"0", 0.0},     {L"0.1", 0.1},      {L"0.01", 0.01}, {L"50", 50.0}, {L"99.99", 99.99},
        {L"100", 100.0}, {L"100.00", 100.0}, {L"100.01", {}}, {L"101", {}},  {L"0.001", {}},
        {L"", {}},       {L"-0.1", {}},      {L".1", {}},     {L"1e2", {}},  {L"1000000000000", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHolesPercent(c.text), c.value) << ToUtf8(c.text);
    }
}

TEST(FitText, TakesAMarginOfWholeNumbersFrom0To255) {
    // 007 is read as decimal 7, and the 20-digit number is too large even for 64 bits. U+FF14 is a
    // full-width 4.
    const struct {
        const wchar_t* text;
        std::optional<int> value;
    } cases[] = {
        {L"0", 0},
        {L"4", 4},
        {L"255", 255},
        {L"007", 7},
        {L"256", {}},
        {L"", {}},
        {L" 4", {}},
        {L"4 ", {}},
        {L"-1", {}},
        {L"+4", {}},
        {L"0x10", {}},
        {L"4.0", {}},
        {L"99999999999999999999", {}},
        {L"\uff14", {}},
    };
    for (const auto& c : cases) {
        // Comparing optionals checks refusal and value at once, without reading an empty one.
        EXPECT_EQ(ParseMarginText(c.text), c.value) << ToUtf8(c.text);
    }
}

}  // namespace
}  // namespace settings
