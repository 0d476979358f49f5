/*
 * Turns wide text into UTF-8, one code point at a time. Both public functions run the same loop in
 * Encode, which joins surrogate pairs and hands each code point to Append, or to AppendEscaped
 * when controls are to be escaped. Nothing fails: what cannot be encoded is replaced in Append.
 */
#include "settings/WideToUtf8.h"

#include <cstdint>
#include <type_traits>

namespace settings {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Picks the length by the size of the code point, after the replacement, so U+FFFD itself takes
// the three-byte branch. U+20AC becomes E2 82 AC.
void Append(char32_t c, std::string& out) {
    if (c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void AppendEscaped(char32_t c, std::string& out) {
    switch (c) {
        case U'\b':
            out += "\\b";
            return;
        case U'\t':
            out += "\\t";
            return;
        case U'\n':
            out += "\\n";
            return;
        case U'\f':
            out += "\\f";
            return;
        case U'\r':
            out += "\\r";
            return;
        default:
            break;
    }
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[(c >> 4) & 0xF];
    out += kHex[c & 0xF];
}

std::string Encode(std::wstring_view text, bool escapeControls) {
    std::string out;
    // Only a starting size; text beyond ASCII makes the string grow.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Through the unsigned type of the same width, so that a 32-bit
        // wchar_t above 0x7FFFFFFF does not turn negative on the way.
        using Unit = std::conditional_t<sizeof(wchar_t) == 2, std::uint16_t, std::uint32_t>;
        char32_t c = static_cast<Unit>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            // A high surrogate at the end, or without a low one after it, stays single and is
            // replaced in Append; the unit after it is then read on its own.
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<Unit>(text[i + 1]))) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<Unit>(text[i + 1]) - 0xDC00);
                ++i;
            }
        }
        if (escapeControls && IsControl(c)) {
            AppendEscaped(c, out);
        } else {
            Append(c, out);
        }
    }
    return out;
}

}  // namespace

std::string ToUtf8(std::wstring_view text) {
    return Encode(text, false);
}

std::string PrintableUtf8(std::wstring_view text) {
    return Encode(text, true);
}

}  // namespace settings
