#include "settings/FocusLoss.h"

#include <cstdint>

#include "settings/ValueParse.h"

namespace settings {
namespace {

constexpr std::int32_t kComponentMax = 255;

}  // namespace

std::wstring TextAfterFocusLoss(std::wstring_view text, EmptyText empty) {
    const std::int32_t value = ParseValue(text);
    if (value > kComponentMax) {
        return L"255";
    }
    if (value < 0 || (text.empty() && empty == EmptyText::Zero)) {
        return L"0";
    }
    return std::wstring(text);
}

}  // namespace settings
