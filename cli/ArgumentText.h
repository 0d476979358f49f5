// How qrt48ctl's command-line readers word what they refuse, and the one rule
// for the numbers they read: every reader of a command's arguments uses these,
// so that the commands refuse alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CtlCommand.h"
#include "settings/MessageText.h"
#include "settings/Utf8.h"
#include "settings/WholeNumber.h"

namespace cli {

inline constexpr std::string_view kSeeHelp = "run qrt48ctl --help to see the commands";

// An argument as it is shown in a message, as the settings' messages quote.
inline std::string Quoted(std::wstring_view argument) {
    return settings::QuotedForMessage(settings::ToUtf8(argument));
}

inline ArgumentsResult Refused(const std::string& problem, std::string_view usageLine) {
    return ArgumentsResult{std::nullopt, problem + "\nusage: " + std::string(usageLine)};
}

inline bool IsOption(std::wstring_view argument) {
    return argument.size() > 2 && argument.starts_with(L"--");
}

// What a refusal of a value says that a value must be.
inline std::string ByteArgumentRule() {
    return "give each value as " + std::string(settings::kByteRule) + ", in decimal or as 0x hex (0xff)";
}

// A value for the device, or nothing for any other text.
inline std::optional<int> ParseByteArgument(std::wstring_view text) {
    const std::optional<std::uint64_t> value = settings::ParseWholeNumber(text, settings::kLargestByte);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

}  // namespace cli
