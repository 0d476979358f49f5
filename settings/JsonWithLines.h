// Reading a JSON text together with the line on which each of its keys
// stands, so that a complaint about a value can name the line to look at.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace settings {

// The keys from the top object down to one value: {"chroma", "bottom", "cb"}.
using JsonPath = std::vector<std::string>;

// The path as it is written in messages: chroma.bottom.cb. A key other than
// letters, digits and '_' is shown quoted, as QuotedForMessage shows it.
std::string DottedPath(const JsonPath& path);

struct JsonWithLines {
    nlohmann::json value;
    // The line (from 1) of each key whose path runs through objects only, up
    // to kMaxLinedDepth keys deep; the empty path holds the line of the top
    // object's opening brace.
    std::map<JsonPath, std::size_t> keyLines;

    // The recorded line of a path, or else of its nearest recorded parent; 0
    // when there is none (the top value is not an object).
    std::size_t LineOf(JsonPath path) const;
};

// Paths deeper than this are not needed by any reader and are not recorded,
// so that a deeply nested text costs no more than its size.
inline constexpr std::size_t kMaxLinedDepth = 4;

struct JsonReadResult {
    std::optional<JsonWithLines> json;  // set when the text is one well-formed JSON value
    std::size_t line = 0;               // otherwise where the reading stopped, from 1
    std::size_t column = 0;             // the byte in that line, from 1 (0: not known)
    std::string field;                  // a key given twice in one object: its path, as "zz[0].a"
    std::string message;                // what is wrong, without the position
};

// Strict JSON in UTF-8 (no comments, nothing after the value; a leading UTF-8
// byte order mark is skipped), checked to its last byte: a zero byte anywhere,
// and UTF-16 text, are refused. A key given twice in one object is refused,
// since only one of the two values could be used; it is named by its whole
// path, lists included ("zz[0].a"). Lines end with LF, CR LF or a lone CR.
// Never throws for any input.
JsonReadResult ReadJsonWithLines(std::string_view text);

}  // namespace settings
