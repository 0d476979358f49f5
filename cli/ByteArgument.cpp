/*
 * Has ParseWholeArgument apply the limit of 255, then narrows its 64-bit result to int.
 */
#include "cli/ByteArgument.h"

#include "cli/WholeArgument.h"

namespace cli {

std::optional<int> ParseByteArgument(std::wstring_view text) {
    const std::optional<std::int64_t> value = ParseWholeArgument(text, 255);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

}  // namespace cli
