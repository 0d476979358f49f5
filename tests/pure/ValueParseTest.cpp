#include "settings/ValueParse.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace settings {
namespace {

// A copy of the text in a heap block of exactly its length, with no terminator
// behind it, so that a read past the view shows up under AddressSanitizer.
template <typename Char>
class ExactText {
public:
    explicit ExactText(std::basic_string_view<Char> text)
        : size_(text.size()), chars_(new Char[text.size()]) {
        std::copy(text.begin(), text.end(), chars_.get());
    }
    std::basic_string_view<Char> view() const { return {chars_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<Char[]> chars_;
};

std::int32_t ParseExact(std::wstring_view text) {
    return ParseValue(ExactText<wchar_t>(text).view());
}

std::string Printable(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\u" + std::to_string(static_cast<unsigned long>(c));
        }
    }
    return text.size() > 40 ? out + "... (" + std::to_string(text.size()) + " chars)" : out;
}

struct ParseCase {
    std::wstring text;
    std::int32_t value;
};

std::vector<ParseCase> ParseCases() {
    return {
        {L"", 0},
        {L"0", 0},
        {L"12", 12},
        {L"+42", 42},
        {L"-42", -42},
        {L"-0", 0},
        {L"012", 12},
        {L"12ab", 12},
        {L"5 6", 5},
        {L"3.9", 3},
        {L"abc", 0},
        {L"a12", 0},
        {L"-", 0},
        {L"+", 0},
        {L"+-5", 0},
        {L"--5", 0},
        {L"- 5", 0},
        {L" -7", -7},
        {L" \t\n\v\f\r42", 42},
        {L"   ", 0},
        {L"42 ", 42},
        // The number's range: the nearer limit, whatever the length of the digits.
        {L"2147483647", INT_MAX},
        {L"2147483648", INT_MAX},
        {L"-2147483648", INT_MIN},
        {L"-2147483649", INT_MIN},
        {L"4294967296", INT_MAX},   // would wrap to 0 in 32 bits
        {L"-4294967297", INT_MIN},  // would wrap to -1 in 32 bits
        {L"21474836470", INT_MAX},
        {L"99999999999999999999", INT_MAX},
        {L"+2147483647x", INT_MAX},
        {L"00000000000000000000000000042", 42},  // many digits, small value
        {L"-000000000000002147483648", INT_MIN},
        {std::wstring(10000, L'9'), INT_MAX},
        {L"-" + std::wstring(10000, L'9'), INT_MIN},
        {L"1" + std::wstring(10000, L'0'), INT_MAX},
        {std::wstring(100000, L' ') + L"-3", -3},
        {L"7" + std::wstring(100000, L'x'), 7},
        // Only ASCII digits and ASCII white space count.
        {L"\u0661\u0662", 0},   // Arabic-Indic one two
        {L"\uFF11\uFF12", 0},   // full-width one two
        {L"1\uFF12", 1},        // a full-width digit ends the number
        {L"\u00A05", 0},        // no-break space
        {L"\u00B9\u00B25", 0},  // superscript one two: not digits either
        {L"\u30005", 0},        // ideographic space
        {L"\u2212"
         L"5",
         0},  // minus sign, not hyphen-minus
        {std::wstring(L"1\0"
                      L"2",
                      3),
         1},  // an embedded zero ends the number
    };
}

TEST(ParseValue, ReadsTheTabledTexts) {
    for (const ParseCase& c : ParseCases()) {
        SCOPED_TRACE(Printable(c.text));
        EXPECT_EQ(ParseExact(c.text), c.value);
    }
}

TEST(ParseValue, StopsAtTheEndOfTheView) {
    const std::wstring_view text = L"  -123456";
    EXPECT_EQ(ParseValue(text.substr(0, 5)), -12);
    EXPECT_EQ(ParseValue(text.substr(0, 3)), 0);  // the sign alone
    EXPECT_EQ(ParseValue(text.substr(0, 2)), 0);  // white space alone
    EXPECT_EQ(ParseValue(text.substr(0, 0)), 0);
    EXPECT_EQ(ParseValue(std::wstring_view()), 0);
}

}  // namespace
}  // namespace settings
