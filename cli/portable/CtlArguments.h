// qrt48ctl's command line, as wmain receives it, read into one command.
// Nothing is sent to the device here: a command that comes out of this has
// all its values checked.
#pragma once

#include <span>
#include <string_view>

#include "cli/portable/CtlCommand.h"

namespace cli {

// The arguments after the program's name. Words are matched exactly (letter
// case included); a number is the whole argument, decimal or "0x" hex, 0 to
// 255 (settings::ParseWholeNumber): "12ab", "abc" and "" are refused.
ArgumentsResult ParseCtlArguments(std::span<const std::wstring_view> arguments);

// The same from wmain's argc and argv (argv[0], the program, is skipped).
ArgumentsResult ParseCtlArguments(int argc, const wchar_t* const* argv);

}  // namespace cli
