/*
 * Picks what a component's box shows once it loses focus; the parsed number only chooses the case,
 * so text in range returns as typed, not reformatted.
 */
#include "settings/FocusLoss.h"

#include <cstdint>

#include "settings/ValueParse.h"
#include "settings/WholeNumber.h"

namespace settings {

std::wstring TextAfterFocusLoss(std::wstring_view text, EmptyText empty) {
    const std::int32_t value = ParseValue(text);
    if (value > static_cast<std::int32_t>(kLargestByte)) {
        return std::to_wstring(kLargestByte);
    }
    if (value < 0 || (text.empty() && empty == EmptyText::Zero)) {
        return L"0";
    }
    return std::wstring(text);
}

}  // namespace settings
