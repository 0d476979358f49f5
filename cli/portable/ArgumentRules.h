// How qrt48ctl's command-line readers word what they refuse, and the one rule
// for the numbers they read: every reader of a command's arguments uses these,
// so that the commands refuse alike.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "cli/portable/CtlCommand.h"
#include "settings/MessageForm.h"
#include "settings/WideToUtf8.h"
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

// An argument as a keyword is matched, in any letter case ("ALL",
// "Loopback", "--JSON"), as the Windows command line takes its words: UTF-8
// with only its ASCII letters made small, so that no other text becomes one.
inline std::string Keyword(std::wstring_view argument) {
    std::string text = settings::ToUtf8(argument);
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Whether the argument is `word`, which is written in small letters.
inline bool Is(std::wstring_view argument, std::string_view word) {
    return Keyword(argument) == word;
}

// What asks for help: alone, before a command's name, or among its arguments.
inline bool IsHelpWord(std::wstring_view argument) {
    return Is(argument, "--help") || Is(argument, "-h") || argument == L"/?";
}

// What a refusal of a value says that a value must be.
inline std::string ByteArgumentRule() {
    return "give each value as " + std::string(settings::kByteRule) + ", in decimal or as 0x hex (0xff)";
}

// The largest --rect and --keep value: a picture's pixels are counted in int.
inline constexpr std::uint64_t kLargestPixelValue = std::numeric_limits<int>::max();

// What a refusal of a pixel value says that a value must be.
inline std::string PixelArgumentRule() {
    return "give each value as a whole number of pixels from 0 to " + std::to_string(kLargestPixelValue) +
           ", in decimal or as 0x hex";
}

// A value for the device, or nothing for any other text.
inline std::optional<int> ParseByteArgument(std::wstring_view text) {
    const std::optional<std::uint64_t> value = settings::ParseWholeNumber(text, settings::kLargestByte);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

}  // namespace cli
