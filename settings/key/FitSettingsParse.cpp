#include "settings/key/FitSettingsParse.h"

namespace settings {
namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Digits, optionally a point and one or two more, below `limit` percent (or
// at most, when `included`).
std::optional<double> ParsePercent(std::wstring_view text, int limit, bool included) {
    int whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        whole = whole * 10 + (text[i] - L'0');
        if (whole > limit) {  // also ends a long run of digits before it overflows
            return std::nullopt;
        }
    }
    if (i == 0) {
        return std::nullopt;
    }
    int hundredths = whole * 100;
    if (i < text.size()) {
        const std::wstring_view decimals = text.substr(i + 1);
        if (text[i] != L'.' || decimals.empty() || decimals.size() > 2 || !IsDigit(decimals[0]) ||
            (decimals.size() == 2 && !IsDigit(decimals[1]))) {
            return std::nullopt;
        }
        hundredths += (decimals[0] - L'0') * 10 + (decimals.size() == 2 ? decimals[1] - L'0' : 0);
    }
    if (hundredths > limit * 100 || (!included && hundredths == limit * 100)) {
        return std::nullopt;
    }
    // Exact in binary to the hundredth that a fit rounds it to.
    return hundredths / 100.0;
}

}  // namespace

std::optional<double> ParseTrimPercent(std::wstring_view text) {
    return ParsePercent(text, 50, false);
}

std::optional<double> ParseHolesPercent(std::wstring_view text) {
    return ParsePercent(text, 100, true);
}

std::optional<int> ParseMarginText(std::wstring_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    for (const wchar_t c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - L'0');
        if (value > 255) {  // also ends a long run of digits before it overflows
            return std::nullopt;
        }
    }
    return value;
}

}  // namespace settings
