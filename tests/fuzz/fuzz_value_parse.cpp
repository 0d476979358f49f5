// The value parse against a small model of its rule: skip ASCII white space,
// one sign, the decimal digits up to the first other character, saturated to
// the signed 32-bit range. The model compares digit strings instead of
// accumulating, so the two cannot share an overflow mistake.
#include <cstdint>
#include <limits>
#include <string>

#include "FuzzInput.h"
#include "settings/ValueParse.h"

namespace {

template <class Char>
std::int32_t Model(std::basic_string_view<Char> text) {
    const auto unit = [&](std::size_t i) { return static_cast<std::uint32_t>(text[i]); };
    std::size_t i = 0;
    while (i < text.size() && (unit(i) == ' ' || (unit(i) >= '\t' && unit(i) <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (unit(i) == '+' || unit(i) == '-')) {
        negative = unit(i) == '-';
        ++i;
    }
    std::string digits;
    for (; i < text.size() && unit(i) >= '0' && unit(i) <= '9'; ++i) {
        if (!(digits.empty() && unit(i) == '0')) {
            digits.push_back(static_cast<char>(unit(i)));
        }
    }
    const std::string limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits >= limit)) {
        return negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    }
    const std::int64_t magnitude = digits.empty() ? 0 : std::stoll(digits);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes as characters 0 to 255 each, which reaches the ASCII rules
    // quickly, and as UTF-16 units, which reaches every other character.
    const std::wstring widened(data, data + size);
    const std::wstring units = fuzz::Utf16Units(data, size);

    FUZZ_CHECK(settings::ParseValue(std::wstring_view(widened)) == Model(std::wstring_view(widened)));
    FUZZ_CHECK(settings::ParseValue(std::wstring_view(units)) == Model(std::wstring_view(units)));
    return 0;
}
