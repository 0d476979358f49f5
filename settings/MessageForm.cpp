/*
 * Builds the pieces of text that messages are made of. Quoting first cuts the text between
 * characters, then lets the JSON writer escape and repair it, and only then escapes DEL and C1,
 * since that last pass relies on valid UTF-8. The line prefix is plain joining and escapes nothing
 * in the message it is given.
 */
#include "settings/MessageForm.h"

#include <nlohmann/json.hpp>

namespace settings {
namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// JSON escapes C0 but leaves DEL and the C1 controls (U+0080 to U+009F) as
// they are, and a terminal may act on them too.
std::string WithDelAndC1Escaped(const std::string& json) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto c = static_cast<unsigned char>(json[i]);
        const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
        if (c == 0x7F) {
            out += "\\u007f";
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 0xF];
            ++i;
        } else {
            out += json[i];
        }
    }
    return out;
}

}  // namespace

std::string QuotedForMessage(std::string_view utf8) {
    constexpr std::size_t kLongest = 40;  // characters
    std::size_t cut = 0;
    for (std::size_t characters = 0; cut < utf8.size() && characters < kLongest; ++characters) {
        // Takes at least one byte each round, so a stray continuation byte cannot stall the loop.
        do {
            ++cut;
        } while (cut < utf8.size() && IsContinuationByte(utf8[cut]));
    }
    std::string shown(utf8.substr(0, cut));
    if (cut < utf8.size()) {
        shown += "...";
    }
    // With the default error handler, dump() would throw on broken UTF-8.
    return WithDelAndC1Escaped(
        nlohmann::json(shown).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string AtLine(std::size_t line, std::string message, std::size_t column) {
    if (line == 0) {
        return message;
    }
    return "line " + std::to_string(line) + (column > 0 ? ", column " + std::to_string(column) : "") + ": " +
           message;
}

}  // namespace settings
