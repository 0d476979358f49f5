// The command lines of qrt48ctl key and fit, read after their command word.
// Each value is checked here, so nothing reaches the device from a line that
// is refused.
#pragma once

#include <span>
#include <string_view>

#include "cli/portable/CtlCommand.h"

namespace cli {

ArgumentsResult ParseKeyArguments(std::span<const std::wstring_view> rest);
ArgumentsResult ParseFitArguments(std::span<const std::wstring_view> rest);

}  // namespace cli
