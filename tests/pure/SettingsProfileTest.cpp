/*
 * Checks the settings profile in both directions: ProfileText turns a profile into JSON text, and
 * ReadProfile turns text back into a profile or into an error with a field, a line and a message.
 * One sample profile and its exact text anchor most of the checks. Accepted variants of that text
 * must give the sample profile again, while many refused ones are made by swapping one piece of
 * it, so the expected line numbers follow from the sample's layout. Small helpers rewrite the same
 * text with other line ends or as UTF-16. Profiles built from raw register bytes show that modes
 * without a name survive the trip.
 */
#include "settings/SettingsProfile.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace settings {
namespace {

// Firmware 0x0a, Bottom studio black, Top the widest studio range, Loopback,
// and the background page's Set of 0, 255, 0 with "Alway On".
SettingsProfile SampleProfile() {
    SettingsProfile profile;
    profile.firmware = 10;
    // Bottom comes first, then Top, each as Y, Cb, Cr; the sample text holds the same six numbers
    // under chroma.bottom and chroma.top.
    profile.chromaKey = {{16, 128, 128}, {235, 240, 240}};
    profile.buttonMode = device::ButtonMode::Loopback;
    // The typed colour is kept as Y, Cb, Cr in whole bytes, so it does not come back unchanged: 0,
    // 255, 0 becomes 173, 42, 26, and those stand for 0, 255, 1. Hence "b" is 1 in the sample
    // text, and setting it to 0 there counts as a disagreement in the bad-file table.
    profile.background = BackgroundFromTypedRgb(device::BackgroundMode::AlwaysOn, {0, 255, 0});
    return profile;
}

// The file of SampleProfile, line for line: the line numbers of the bad-file
// table below refer to it.
constexpr std::string_view kSampleText = R"({
  "format_version": 1,
  "firmware": 10,
  "chroma": {
    "bottom": {
      "y": 16,
      "cb": 128,
      "cr": 128
    },
    "top": {
      "y": 235,
      "cb": 240,
      "cr": 240
    }
  },
  "button": {
    "mode": "loopback"
  },
  "background": {
    "mode": "always",
    "r": 0,
    "g": 255,
    "b": 1,
    "y": 173,
    "cb": 42,
    "cr": 26
  }
}
)";

// The text with each line feed made a carriage return and line feed.
std::string WithCrLf(std::string_view text) {
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return crlf;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of the text, so a text shorter than the prefix compares unequal and
    // does not throw.
    return text.substr(0, prefix.size()) == prefix;
}

// The sample text with one piece, which must occur exactly once, replaced.
std::string Edited(std::string_view from, std::string_view to) {
    std::string text(kSampleText);
    // The checks here are EXPECT, since a fatal ASSERT cannot be used in a function that returns a
    // value. The search text is streamed into the failure so that the bad edit can be found: the
    // bad-file table is built in full before its loop sets the first trace.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // After a miss, at + 1 wraps round to 0 and the search again finds nothing, so a missing piece
    // is reported once, by the check above, and not as a repeat as well.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " occurs twice";
    // A miss returns the sample unchanged, because replace at npos would throw out_of_range and
    // end the test before the failure could be read in context.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The text with each line feed made a carriage return alone, as old Mac
// editors end lines.
std::string WithCr(std::string_view text) {
    std::string cr(text);
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    return cr;
}

// The text as UTF-16, as Windows editors save "Unicode"; every character of
// the sample is ASCII.
std::string AsUtf16(std::string_view text, bool bigEndian, bool byteOrderMark) {
    // Neither mark contains a zero byte, so building the string from a plain literal keeps both of
    // its bytes.
    std::string wide = byteOrderMark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : text) {
        // The braces matter: they make a string of two characters, one of them zero. With
        // parentheses, '\0' would be taken as a repeat count of 0 and the big-endian text would
        // come out empty.
        wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return wide;
}

// The comparison is byte for byte, down to the indentation and the last line feed. A change to the
// writer's layout therefore needs the same change in kSampleText, and then in the line and column
// numbers expected of the bad files.
TEST(SettingsProfile, IsWrittenInItsDocumentedShape) {
    // Users keep these files and edit them by hand: the key names, their order
    // and one value a line are part of the format.
    EXPECT_EQ(ProfileText(SampleProfile()), kSampleText);
}

// The cases cover the ends of the byte range, mode bytes without a name and bounds in reverse
// order. The background holds a mode and Y, Cb, Cr; its R, G, B are worked out when the text is
// written and compared when it is read, so each case also shows that the writer and the reader
// agree on that conversion.
TEST(SettingsProfile, ReadsBackWhatWasWritten) {
    const struct {
        const char* why;
        SettingsProfile profile;
    } cases[] = {
        {"the sample", SampleProfile()},
        {"a default profile", SettingsProfile{}},
        {"every value at its lowest",
         {0,
          {{0, 0, 0}, {0, 0, 0}},
          device::ButtonMode::Normal,
          {device::BackgroundMode::FollowChromaKey, {0, 0, 0}}}},
        {"every value at its highest",
         {255,
          {{255, 255, 255}, {255, 255, 255}},
          device::ButtonMode::Loopback,
          {device::BackgroundMode::AlwaysOn, {255, 255, 255}}}},
        {"mode bytes without a name, kept as the device held them",
         {10,
          {{16, 128, 128}, {235, 240, 240}},
          static_cast<device::ButtonMode>(7),
          {static_cast<device::BackgroundMode>(5), {173, 42, 26}}}},
        {"Bottom above Top, as the page allows",
         {10,
          {{200, 210, 220}, {10, 20, 30}},
          device::ButtonMode::Normal,
          {device::BackgroundMode::AlwaysOn, {81, 90, 240}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ProfileReadResult read = ReadProfile(ProfileText(c.profile));
        // ASSERT, because the next line dereferences the optional. A failure here ends the whole
        // test, leaving the later cases unrun, and the trace tells which case it was.
        ASSERT_TRUE(read.profile.has_value()) << read.error.message;
        EXPECT_EQ(*read.profile, c.profile);
    }
}

TEST(SettingsProfile, KeepsTheRegistersAsTheDeviceHeldThem) {
    // A file is a backup: a mode byte that has no name is kept as its number
    // and given back exactly, not as the mode the pages would show for it.
    const SettingsProfile profile = ProfileFromRegisters(
        0x0a, {{10, 20, 30, 200, 210, 220}, 0x07, device::BackgroundSettings{0xFF, 0, 0, 0}});
    EXPECT_EQ(profile.firmware, 0x0a);
    // The six chroma bytes are split in order: the first three are Bottom's Y, Cb, Cr and the last
    // three Top's.
    EXPECT_EQ(profile.chromaKey, (ChromaKeyBounds{{10, 20, 30}, {200, 210, 220}}));
    EXPECT_EQ(ButtonModeRegister(profile.buttonMode), 0x07);
    // An all-zero background (a failed read) stands for 0, 77, 0 and is kept as read.
    const std::string text = ProfileText(profile);
    // Both blocks have a "mode" key, so the search begins at the block's name and runs to its
    // closing brace. This also shows that 7 is written as a bare number, without quotes.
    EXPECT_NE(text.find(R"("button": {
    "mode": 7
  },)"),
              std::string::npos)
        << text;
    // The match runs on from the mode to "y" to hold both halves together: R, G, B are the derived
    // 0, 77, 0, while Y stays the 0 that was read.
    EXPECT_NE(text.find(R"("mode": 255,
    "r": 0,
    "g": 77,
    "b": 0,
    "y": 0,)"),
              std::string::npos)
        << text;
    // The way back is checked on register values, since those are what a restored backup has to
    // match: 0x07 and 0xFF must not turn into a named mode.
    const ProfileReadResult read = ReadProfile(text);
    ASSERT_TRUE(read.profile.has_value()) << read.error.message;
    EXPECT_EQ(ButtonModeRegister(read.profile->buttonMode), 0x07);
    EXPECT_EQ(BackgroundRegister(read.profile->background), (device::BackgroundSettings{0xFF, 0, 0, 0}));

    // The two named bytes keep their names.
    const SettingsProfile named =
        ProfileFromRegisters(0x0a, {{}, 0x01, device::BackgroundSettings{0x00, 0, 0, 0}});
    // Names belong to a block, not to a byte: 1 is "loopback" for the button but "always" for the
    // background, and 0 is "normal" for the one and "follow" for the other. Numbers in a file thus
    // start at 2.
    EXPECT_NE(ProfileText(named).find(R"("mode": "loopback")"), std::string::npos);
    EXPECT_NE(ProfileText(named).find(R"("mode": "follow")"), std::string::npos);
}

// Each text differs from the sample in its bytes but not in its settings, so all must read as the
// same profile. The padded one is exactly kMaxProfileBytes long, which shows that the limit itself
// is still allowed; the bad-file table has the text one byte longer.
TEST(SettingsProfile, AcceptsWhatEditorsAddAroundTheObject) {
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + std::string(kSampleText)},
        {"Windows line ends", WithCrLf(kSampleText)},
        {"keys in another order, on one line",
         R"({"background": {"cr": 26, "cb": 42, "y": 173, "b": 1, "g": 255, "r": 0, "mode": "always"},
             "button": {"mode": "loopback"}, "firmware": 10, "format_version": 1,
             "chroma": {"top": {"cr": 240, "cb": 240, "y": 235}, "bottom": {"y": 16, "cb": 128, "cr": 128}}})"},
        {"padding up to the size limit",
         std::string(kSampleText) + std::string(kMaxProfileBytes - kSampleText.size(), ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ProfileReadResult read = ReadProfile(c.text);
        ASSERT_TRUE(read.profile.has_value()) << read.error.message;
        EXPECT_EQ(*read.profile, SampleProfile());
    }
}

// One refused text with the error expected for it. The field and line must match exactly, while
// the words need only occur somewhere in the message.
struct BadFile {
    const char* why;
    std::string text;
    // A dotted path from the top of the file, such as chroma.bottom.cb, with [n] for a place in a
    // list, counted from 0, and quotes round a key that needs them.
    std::string field;  // the value named
    // Counted from 1. A missing value gets the line where the object lacking it opens (10 for
    // Top's Cr), and a repeated key the line of its second use.
    std::size_t line;   // the line named (0: none)
    std::string words;  // a part of the message that tells what to do
};

std::vector<BadFile> BadFiles() {
    return {
        // The file as a whole.
        {"empty", "", "", 0, "the file is empty"},
        {"blank lines only", " \r\n\t\n", "", 0, "the file is empty"},
        {"a byte order mark only", "\xEF\xBB\xBF", "", 0, "the file is empty"},
        {"one byte over the size limit",
         std::string(kSampleText) + std::string(kMaxProfileBytes + 1 - kSampleText.size(), ' '), "", 0,
         "65537 bytes"},
        {"huge", std::string(10 * 1024 * 1024, '{'), "", 0, "more than a settings file can be"},
        {"a list", "[1, 2]", "", 0, "not the settings object"},
        {"a number", "42", "", 0, "not the settings object"},
        // Syntax, by line and column.
        {"a missing comma", Edited("\"cb\": 128,", "\"cb\": 128"), "", 8,
         "line 8, column 10: the file is not valid JSON"},
        {"a comma before a closing brace", Edited("\"cr\": 240\n", "\"cr\": 240,\n"), "", 14,
         "line 14, column 5"},
        {"a comment", Edited("\"firmware\": 10,", "\"firmware\": 10, // from the studio"), "", 3,
         "not valid JSON"},
        {"text after the object", std::string(kSampleText) + "}", "", 29, "line 29, column 1"},
        {"cut short", std::string(kSampleText.substr(0, 120)), "", 8, "unexpected end of input"},
        {"single quotes", Edited("\"loopback\"", "'loopback'"), "", 17, "line 17, column 13"},
        {"broken UTF-8", Edited("\"loopback\"", "\"loop\xC3\""), "", 17, "not valid JSON"},
        {"a number beyond a double", Edited("\"firmware\": 10", "\"firmware\": 1e999"), "", 3,
         "number overflow"},
        // Zero bytes: the whole file is checked, to its last byte.
        {"a zero byte after the object", std::string(kSampleText) + std::string(1, '\0') + "anything", "", 29,
         "line 29, column 1: the file is not valid JSON: it holds a zero byte (NUL)"},
        {"a number and a zero byte", std::string("123\0", 4), "", 1, "line 1, column 4"},
        {"two profiles apart by a zero byte",
         std::string(kSampleText) + std::string(1, '\0') + std::string(kSampleText), "", 29, "zero byte"},
        {"a zero byte in a value", Edited("\"loopback\"", std::string("\"loop\0back\"", 11)), "", 17,
         "line 17, column 18"},
        {"a zero byte on the last line",
         std::string(kSampleText.substr(0, kSampleText.size() - 1)) + std::string(1, '\0'), "", 28,
         "line 28, column 2"},
        // Text in another encoding.
        {"UTF-16 without a byte order mark", AsUtf16(kSampleText, false, false), "", 1,
         "it is UTF-16 (\"Unicode\") text, not UTF-8; save it again as UTF-8"},
        {"UTF-16 with a byte order mark", AsUtf16(kSampleText, false, true), "", 1, "not UTF-8"},
        {"big-endian UTF-16", AsUtf16(kSampleText, true, false), "", 1, "not UTF-8"},
        // Lines that end in a carriage return alone count as lines.
        {"a missing comma, lines ending in CR", WithCr(Edited("\"cb\": 128,", "\"cb\": 128")), "", 8,
         "line 8, column 10: the file is not valid JSON"},
        {"a component of 256, lines ending in CR", WithCr(Edited("\"cb\": 128", "\"cb\": 256")),
         "chroma.bottom.cb", 7, "chroma.bottom.cb is 256"},
        {"a key given twice, lines ending in CR",
         WithCr(Edited("\"cr\": 26\n", "\"cr\": 26,\n    \"cr\": 27\n")), "background.cr", 27,
         "(lines 26 and 27)"},
        // The format version.
        {"no format version", Edited("  \"format_version\": 1,\n", ""), "format_version", 1,
         "format_version is missing"},
        {"a later format", Edited("\"format_version\": 1", "\"format_version\": 2"), "format_version", 2,
         "this one reads format version 1"},
        {"format version as text", Edited("\"format_version\": 1", "\"format_version\": \"1\""),
         "format_version", 2, "it must be 1"},
        // Missing values: the line of the object that lacks them.
        {"no firmware", Edited("  \"firmware\": 10,\n", ""), "firmware", 1, "firmware is missing"},
        {"no Top Cr", Edited(",\n      \"cr\": 240", ""), "chroma.top.cr", 10,
         "chroma.top.cr is missing; chroma.top must hold y, cb and cr"},
        // What a file must hold is not told as what it holds.
        {"the format version alone", "{\"format_version\": 1}", "firmware", 1,
         "firmware is missing; a settings file must hold format_version, firmware, chroma, button and "
         "background"},
        // qrt48ctl's JSON names the blocks as a file does, but is no backup.
        {"what qrt48ctl get --json prints",
         "{\n  \"output_version\": 1,\n  \"button\": {\n    \"mode\": \"loopback\"\n  }\n}\n",
         "format_version", 1,
         "format_version is missing: this is qrt48ctl's JSON output, not a settings file; qrt48ctl save FILE "
         "or the tool's \"Save settings...\" writes one"},
        {"no button block", Edited("  \"button\": {\n    \"mode\": \"loopback\"\n  },\n", ""), "button", 1,
         "button is missing"},
        {"an empty background", Edited(R"("background": {)", R"("background": {}, "unused": {)"), "unused",
         19, "unused is not a setting"},
        // Out of range.
        {"a component of 256", Edited("\"cb\": 128", "\"cb\": 256"), "chroma.bottom.cb", 7,
         "chroma.bottom.cb is 256; it must be a whole number from 0 to 255"},
        {"a component of 256 in a file with Windows line ends",
         WithCrLf(Edited("\"cb\": 128", "\"cb\": 256")), "chroma.bottom.cb", 7, "chroma.bottom.cb is 256"},
        {"a component of -1", Edited("\"cr\": 240\n", "\"cr\": -1\n"), "chroma.top.cr", 13, "is -1"},
        {"a firmware of 256", Edited("\"firmware\": 10", "\"firmware\": 256"), "firmware", 3,
         "firmware is 256"},
        {"a huge number", Edited("\"y\": 173", "\"y\": 18446744073709551616"), "background.y", 24,
         "from 0 to 255"},
        // Wrong types.
        {"a number as text", Edited("\"y\": 235", "\"y\": \"235\""), "chroma.top.y", 11,
         "chroma.top.y is \"235\""},
        {"a fraction", Edited("\"g\": 255", "\"g\": 254.5"), "background.g", 22, "is 254.5"},
        {"a whole number written as a fraction", Edited("\"cb\": 42", "\"cb\": 42.0"), "background.cb", 25,
         "whole number"},
        {"true", Edited("\"y\": 16", "\"y\": true"), "chroma.bottom.y", 6, "is true"},
        {"null", Edited("\"y\": 16", "\"y\": null"), "chroma.bottom.y", 6, "is null"},
        {"a list for a block",
         Edited("\"button\": {\n    \"mode\": \"loopback\"\n  }", "\"button\": [\"loopback\"]"), "button", 16,
         "button is a list; it must be an object holding mode"},
        {"a mode as number", Edited("\"mode\": \"loopback\"", "\"mode\": 1"), "button.mode", 17,
         "it must be \"normal\" or \"loopback\""},
        {"a named mode byte as its number", Edited("\"mode\": \"always\"", "\"mode\": 1"), "background.mode",
         20, "(write 1 as \"always\"; a number stands only for a mode byte without a name, 2 to 255)"},
        {"a mode byte beyond 255", Edited("\"mode\": \"loopback\"", "\"mode\": 256"), "button.mode", 17,
         "or a number from 2 to 255 for a mode byte without a name"},
        {"a mode byte as a fraction", Edited("\"mode\": \"always\"", "\"mode\": 7.0"), "background.mode", 20,
         "is 7.0"},
        {"a negative mode byte", Edited("\"mode\": \"loopback\"", "\"mode\": -7"), "button.mode", 17,
         "is -7"},
        {"a mode in capitals", Edited("\"mode\": \"always\"", "\"mode\": \"Always\""), "background.mode", 20,
         "it must be \"follow\" or \"always\""},
        {"a background mode from the button", Edited("\"mode\": \"always\"", "\"mode\": \"loopback\""),
         "background.mode", 20, "is \"loopback\""},
        // Unknown and repeated keys.
        {"a key of its own",
         Edited("  \"firmware\": 10,\n", "  \"firmware\": 10,\n  \"comment\": \"studio A\",\n"), "comment", 4,
         "comment is not a setting of this file; a settings file holds only format_version, firmware"},
        {"a misspelt component", Edited("\"cb\": 128", "\"cg\": 128"), "chroma.bottom.cg", 7,
         "chroma.bottom.cg is not a setting of this file; chroma.bottom holds only y, cb and cr"},
        {"a key that needs quoting", Edited("\"b\": 1,", "\"b\": 1, \"a\\nb\": 2,"), "background.\"a\\nb\"",
         23, "is not a setting"},
        {"a key given twice", Edited("\"cr\": 26\n", "\"cr\": 26,\n    \"cr\": 27\n"), "background.cr", 27,
         "background.cr is given twice (lines 26 and 27)"},
        {"a key given twice inside a list",
         Edited("  \"firmware\": 10,\n", "  \"firmware\": 10,\n  \"zz\": [{\"a\": 1, \"a\": 2}],\n"),
         "zz[0].a", 4, "zz[0].a is given twice (both on line 4)"},
        {"a key given twice in lists and objects nested",
         Edited("  \"firmware\": 10,\n",
                "  \"firmware\": 10,\n  \"zz\": [1, [{}, {\"b c\": {\"a\": 1,\n\"a\": 2}}]],\n"),
         "zz[1][1].\"b c\".a", 5, "zz[1][1].\"b c\".a is given twice (lines 4 and 5)"},
        // Background R, G, B that disagree with the Y, Cb, Cr sent.
        {"R, G, B edited alone", Edited("\"b\": 1", "\"b\": 0"), "background.b", 23,
         "To keep the colour that is sent, set r, g, b to 0, 255, 1; to send 0, 255, 0 instead, set y, cb, "
         "cr "
         "to 173, 42, 26 and r, g, b to 0, 255, 1, the colour the device holds for it."},
        {"R, G, B edited to a colour the device holds",
         Edited("\"r\": 0,\n    \"g\": 255,\n    \"b\": 1", "\"r\": 100,\n    \"g\": 150,\n    \"b\": 200"),
         "background.r", 21, "to send 100, 150, 200 instead, set y, cb, cr to 139, 155, 104."},
        {"Y, Cb, Cr edited alone", Edited("\"y\": 173", "\"y\": 16"), "background.g", 22,
         "stand for 0, 73, 0. To keep the colour that is sent, set r, g, b to 0, 73, 0"},
    };
}

TEST(SettingsProfile, RefusesBadFilesNamingTheValueAndLine) {
    for (const BadFile& c : BadFiles()) {
        SCOPED_TRACE(c.why);
        const ProfileReadResult read = ReadProfile(c.text);
        // The checks in this loop do not stop the test, so one run shows the result for the whole
        // table.
        EXPECT_FALSE(read.profile.has_value());
        EXPECT_EQ(read.error.field, c.field);
        EXPECT_EQ(read.error.line, c.line);
        EXPECT_NE(read.error.message.find(c.words), std::string::npos) << read.error.message;
        if (c.line > 0) {
            const std::string line = "line " + std::to_string(c.line);
            EXPECT_TRUE(StartsWith(read.error.message, line + ": ") ||
                        StartsWith(read.error.message, line + ", column "))
                << read.error.message;
        }
    }
}

TEST(SettingsProfile, NamesTheFirstUnknownKeyOfTheFile) {
    // Keys are held sorted; the complaint must still point at the earliest line.
    const ProfileReadResult read =
        ReadProfile(Edited("\"y\": 16,", "\"zz\": 1, \"y\": 16,\n      \"aa\": 2,"));
    EXPECT_EQ(read.error.field, "chroma.bottom.zz");
    EXPECT_EQ(read.error.line, 6u);
}

TEST(SettingsProfile, RefusesDeepNestingWithoutExhaustingTheStack) {
    // Deep enough to strain a recursive reader, yet small enough to reach the parser: 60000
    // brackets and the rest of the sample stay below the limit of 65536 bytes, so the size check
    // cannot answer in its place.
    const std::size_t depth = 30000;
    const ProfileReadResult read = ReadProfile(
        Edited("\"firmware\": 10", "\"firmware\": " + std::string(depth, '[') + std::string(depth, ']')));
    // The brackets balance, so the text is valid JSON and the complaint has to be about the type
    // of the value. Getting that far means that parsing the list and searching it for repeated
    // keys both coped with the depth.
    EXPECT_EQ(read.error.field, "firmware");
    EXPECT_NE(read.error.message.find("firmware is a list"), std::string::npos) << read.error.message;
}

}  // namespace
}  // namespace settings
