// The settings file reader for any bytes: it never fails other than with a
// message, a message is valid UTF-8 and names a line that exists, and a file it
// accepts has no zero byte, holds bytes only and is written back to a text
// that reads the same.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "settings/SettingsProfile.h"

namespace {

// A model of well-formed UTF-8: no stray continuation bytes, no overlong
// forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        const std::uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool IsByte(int value) {
    return value >= 0 && value <= 255;
}

bool HoldsBytesOnly(const settings::SettingsProfile& p) {
    const settings::YCbCr triples[] = {p.chromaKey.bottom, p.chromaKey.top, p.background.sent};
    return std::all_of(std::begin(triples), std::end(triples),
                       [](const settings::YCbCr& t) { return IsByte(t.y) && IsByte(t.cb) && IsByte(t.cr); });
}

// Lines as editors count them: each LF, CR LF or lone CR ends one.
std::size_t Lines(std::string_view text) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const settings::ProfileReadResult read = settings::ReadProfile(text);

    if (!read.profile) {
        FUZZ_CHECK(read.error.line <= Lines(text));
        FUZZ_CHECK(!read.error.message.empty());
        FUZZ_CHECK(IsUtf8(read.error.message));
        FUZZ_CHECK(IsUtf8(read.error.field));
        if (read.error.line > 0) {
            FUZZ_CHECK(read.error.message.starts_with("line " + std::to_string(read.error.line)));
        }
        return 0;
    }

    FUZZ_CHECK(text.find('\0') == std::string::npos);  // the whole file was read, to its last byte
    FUZZ_CHECK(HoldsBytesOnly(*read.profile));
    const std::string written = settings::ProfileText(*read.profile);
    const settings::ProfileReadResult again = settings::ReadProfile(written);
    FUZZ_CHECK(again.profile.has_value());
    FUZZ_CHECK(*again.profile == *read.profile);
    FUZZ_CHECK(settings::ProfileText(*again.profile) == written);
    return 0;
}
