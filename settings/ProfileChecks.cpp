/*
 * Turns a parsed JSON document into a profile, or into one fault and its place. ProfileChecker
 * goes through the document in a fixed order: each step looks its value up by its path from the
 * root, and an object's keys are checked before the values in it are read. A step that finds a
 * fault records it through Fail() and returns nothing or false; its callers pass that up without
 * checking further, so the first fault found is the one reported. The background gets one check
 * more, that its two spellings of the colour agree.
 */
#include "settings/ProfileChecks.h"

#include <initializer_list>
#include <utility>

#include "settings/MessageForm.h"
#include "settings/SettingsJson.h"
#include "settings/WholeNumber.h"

namespace settings {
namespace {

using nlohmann::json;

// "y, cb and cr".
std::string Listed(std::initializer_list<const char*> keys) {
    std::string listed;
    std::size_t i = 0;
    for (const char* key : keys) {
        if (i > 0) {
            // Of three keys, the second is preceded by a comma and the last by "and"; a single key
            // stands alone.
            listed += i + 1 == keys.size() ? " and " : ", ";
        }
        listed += key;
        ++i;
    }
    return listed;
}

// A short, printable picture of a value for a message. Objects and lists are
// only named: they may nest deeply, and what they hold is not the point.
std::string Shown(const json& value) {
    if (value.is_object()) {
        return "an object";
    }
    if (value.is_array()) {
        return "a list";
    }
    if (value.is_string()) {
        return QuotedForMessage(value.get_ref<const std::string&>());
    }
    return value.dump();
}

std::string RgbText(const Rgb& c) {
    return std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b);
}

std::string YCbCrText(const YCbCr& c) {
    return std::to_string(c.y) + ", " + std::to_string(c.cb) + ", " + std::to_string(c.cr);
}

// A whole number from 0 to 255 (not one written as a fraction, 42.0).
std::optional<int> ByteOf(const json& value) {
    // Compared at full width before narrowing: 4294967297 cast to int first could pass for 1.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= kLargestByte) {
        return static_cast<int>(value.get<std::uint64_t>());
    }
    // is_number_integer() is true of unsigned values as well, so these are excluded here; one
    // above 255 must not be read again as signed.
    if (value.is_number_integer() && !value.is_number_unsigned() && IsByteValue(value.get<std::int64_t>())) {
        return static_cast<int>(value.get<std::int64_t>());
    }
    return std::nullopt;
}

// Takes the path by value, so the caller's own path stays as it is and can be extended again for
// the next key.
JsonPath Child(JsonPath path, const char* key) {
    path.emplace_back(key);
    return path;
}

// Checks one document once: it keeps a reference to the document, which must outlive it, and
// Check() moves the recorded fault out.
class ProfileChecker {
public:
    explicit ProfileChecker(const JsonWithLines& document) : m_document(document) {}

    ProfileReadResult Check() {
        ProfileReadResult result;
        result.profile = CheckTop();
        if (!result.profile) {
            result.error = std::move(m_error);
        }
        return result;
    }

private:
    std::optional<SettingsProfile> CheckTop() {
        const json& top = m_document.value;
        if (!top.is_object()) {
            Fail({}, std::string("the file holds ") + (top.is_array() ? "a list" : Shown(top)) +
                         ", not the settings object { \"format_version\": ... }");
            return std::nullopt;
        }
        // Must come before the key check below, which would report a later format's new keys as
        // unknown and never reach the version.
        if (!CheckFormatVersion()) {
            return std::nullopt;
        }
        if (!Object({}, {keys::kFormatVersion, keys::kFirmware, keys::kChroma, keys::kButton,
                         keys::kBackground})) {
            return std::nullopt;
        }
        SettingsProfile profile;
        const std::optional<int> firmware = Byte({keys::kFirmware});
        if (!firmware) {
            return std::nullopt;
        }
        profile.firmware = static_cast<std::uint8_t>(*firmware);

        const std::optional<ChromaKeyBounds> chromaKey = ChromaKey();
        // Each block is checked only if the one before it was valid; otherwise a later fault would
        // overwrite the first in m_error. A background therefore implies the other two, which is
        // why testing it alone is enough before all three are dereferenced.
        const std::optional<device::ButtonMode> buttonMode = chromaKey ? Button() : std::nullopt;
        const std::optional<BackgroundColour> background = buttonMode ? Background() : std::nullopt;
        if (!background) {
            return std::nullopt;
        }
        profile.chromaKey = *chromaKey;
        profile.buttonMode = *buttonMode;
        profile.background = *background;
        return profile;
    }

    // First, so that a file from a later format is named as such rather than
    // refused for whatever its format changed.
    bool CheckFormatVersion() {
        const JsonPath path{keys::kFormatVersion};
        const json* version = Find(path);
        // Find() rather than Present(), since a missing key is not yet a fault here: it first
        // decides which of two messages fits. The output's own key is looked at only when
        // format_version is absent.
        if (version == nullptr && Find({keys::kOutputVersion}) != nullptr) {
            // Named as a file names them, qrt48ctl's blocks are easily taken for a backup.
            Fail(path, std::string(keys::kFormatVersion) +
                           " is missing: this is qrt48ctl's JSON output, not a settings file; qrt48ctl save "
                           "FILE or the tool's \"Save settings...\" writes one");
            return false;
        }
        if (version == nullptr) {
            Fail(path, std::string(keys::kFormatVersion) + " is missing; a settings file starts with \"" +
                           keys::kFormatVersion + "\": " + std::to_string(kProfileFormatVersion));
            return false;
        }
        // The integer test is needed because the JSON library compares 1.0 and 1 as equal; without
        // it 1.0 would be accepted.
        if (version->is_number_integer() && *version == kProfileFormatVersion) {
            return true;
        }
        std::string message = std::string(keys::kFormatVersion) + " is " + Shown(*version) + "; ";
        // A whole number such as 2 is blamed on a newer program; 0, 2.0 or "1" in quotes gets the
        // plain rule instead.
        if (version->is_number_integer() && *version > kProfileFormatVersion) {
            message +=
                "the file comes from a newer version of this program, and this one reads format version " +
                std::to_string(kProfileFormatVersion);
        } else {
            message += "it must be " + std::to_string(kProfileFormatVersion);
        }
        Fail(path, message);
        return false;
    }

    std::optional<ChromaKeyBounds> ChromaKey() {
        const JsonPath chroma{keys::kChroma};
        if (!Object(chroma, {keys::kBottom, keys::kTop})) {
            return std::nullopt;
        }
        const std::optional<YCbCr> bottom = Triple(Child(chroma, keys::kBottom));
        // Bottom and top are not compared with each other: a bottom above its top, which keys
        // nothing, is still a valid range to hold in a file.
        const std::optional<YCbCr> top = bottom ? Triple(Child(chroma, keys::kTop)) : std::nullopt;
        if (!top) {
            return std::nullopt;
        }
        return ChromaKeyBounds{*bottom, *top};
    }

    std::optional<YCbCr> Triple(const JsonPath& path) {
        if (!Object(path, {keys::kY, keys::kCb, keys::kCr})) {
            return std::nullopt;
        }
        return YCbCrAt(path);
    }

    // Reads the three components without checking the object's keys, because the background holds
    // them beside mode, r, g and b, which a check for y, cb and cr alone would refuse as unknown.
    // The caller must have checked the object itself.
    std::optional<YCbCr> YCbCrAt(const JsonPath& path) {
        const std::optional<int> y = Byte(Child(path, keys::kY));
        const std::optional<int> cb = y ? Byte(Child(path, keys::kCb)) : std::nullopt;
        const std::optional<int> cr = cb ? Byte(Child(path, keys::kCr)) : std::nullopt;
        if (!cr) {
            return std::nullopt;
        }
        return YCbCr{*y, *cb, *cr};
    }

    std::optional<device::ButtonMode> Button() {
        const JsonPath button{keys::kButton};
        if (!Object(button, {keys::kMode})) {
            return std::nullopt;
        }
        // The two lookups are passed as a pair for the same mode type: one from name to mode, the
        // other back.
        return ModeAt(Child(button, keys::kMode), ButtonModeNamed, ButtonModeName);
    }

    std::optional<BackgroundColour> Background() {
        const JsonPath background{keys::kBackground};
        if (!Object(background,
                    {keys::kMode, keys::kR, keys::kG, keys::kB, keys::kY, keys::kCb, keys::kCr})) {
            return std::nullopt;
        }
        const std::optional<device::BackgroundMode> mode =
            ModeAt(Child(background, keys::kMode), BackgroundModeNamed, BackgroundModeName);
        const std::optional<int> r = mode ? Byte(Child(background, keys::kR)) : std::nullopt;
        const std::optional<int> g = r ? Byte(Child(background, keys::kG)) : std::nullopt;
        const std::optional<int> b = g ? Byte(Child(background, keys::kB)) : std::nullopt;
        // y, cb and cr lie directly in the background object, so its own path is passed, not a
        // child's.
        const std::optional<YCbCr> sent = b ? YCbCrAt(background) : std::nullopt;
        if (!sent) {
            return std::nullopt;
        }
        const BackgroundColour colour{*mode, *sent};
        // Compared last, once all values are known to be bytes, so that the colours named in the
        // message come from values in range.
        if (!RgbAgrees(colour, Rgb{*r, *g, *b})) {
            return std::nullopt;
        }
        return colour;
    }

    // The device is sent y, cb, cr; r, g, b that stand for another colour mean
    // the file was edited by hand, and either half may be the one meant.
    bool RgbAgrees(const BackgroundColour& colour, const Rgb& written) {
        const Rgb shown = ShownRgb(colour);
        if (written == shown) {
            return true;
        }
        // The fault is placed at the first component that differs. When r and g both agree, b must
        // be the one, since the colours are not equal.
        const char* first = written.r != shown.r ? keys::kR : written.g != shown.g ? keys::kG : keys::kB;
        // Works out what the file would have to say if r, g, b were the half that was meant, so
        // the message can offer exact values for either repair.
        const BackgroundColour wanted = BackgroundFromTypedRgb(colour.mode, written);
        const Rgb held = ShownRgb(wanted);
        std::string message = "background.r, background.g, background.b are " + RgbText(written) +
                              ", but background.y, background.cb, background.cr (" + YCbCrText(colour.sent) +
                              "), which the device is sent, stand for " + RgbText(shown) +
                              ". To keep the colour that is sent, set r, g, b to " + RgbText(shown) +
                              "; to send " + RgbText(written) + " instead, set y, cb, cr to " +
                              YCbCrText(wanted.sent);
        // Not every colour survives the trip through YCbCr. For a written 0, 255, 0 the device
        // holds 0, 255, 1, so changing y, cb, cr alone would leave a file that fails this same
        // check again; the message then gives new r, g, b too.
        if (held == written) {
            message += ".";
        } else {
            message += " and r, g, b to " + RgbText(held) + ", the colour the device holds for it.";
        }
        Fail({keys::kBackground, first}, message);
        return false;
    }

    // The object at a path: present, an object, with exactly these keys.
    bool Object(const JsonPath& path, std::initializer_list<const char*> keys) {
        // Checks in the order present, object, unknown keys, missing keys. Unknown comes before
        // missing so that a misspelt key is reported as itself: "botom" is named, rather than
        // "bottom" being called missing.
        const json* object = Present(path);
        if (object == nullptr) {
            return false;
        }
        if (!object->is_object()) {
            Fail(path, DottedPath(path) + " is " + Shown(*object) + "; it must be an object holding " +
                           Listed(keys));
            return false;
        }
        // What the object must hold, not what this one holds.
        const std::string named = path.empty() ? std::string("a settings file") : DottedPath(path);
        // Of several unknown keys the one nearest the top of the file is named.
        std::optional<JsonPath> unknown;
        std::size_t unknownLine = 0;
        for (const auto& member : object->items()) {
            if (IsOneOf(member.key(), keys)) {
                continue;
            }
            JsonPath at = path;
            at.push_back(member.key());
            // The library hands out members sorted by key, not in file order, so lines have to be
            // compared to find the topmost. For unknown keys on the same line the alphabetically
            // first is kept.
            const std::size_t line = m_document.LineOf(at);
            if (!unknown || line < unknownLine) {
                unknown = std::move(at);
                unknownLine = line;
            }
        }
        if (unknown) {
            Fail(*unknown, DottedPath(*unknown) + " is not a setting of this file; " + named +
                               " holds only " + Listed(keys));
            return false;
        }
        // Missing keys are looked for in the order of the list, so the first absent one in that
        // order is named, with its full path as the field.
        for (const char* key : keys) {
            if (!object->contains(key)) {
                Fail(Child(path, key),
                     DottedPath(Child(path, key)) + " is missing; " + named + " must hold " + Listed(keys));
                return false;
            }
        }
        return true;
    }

    // Returns nothing only after recording a fault, so callers need just pass the failure on. For
    // 300 at chroma.bottom.cb the message begins "chroma.bottom.cb is 300; it must be".
    std::optional<int> Byte(const JsonPath& path) {
        const json* value = Present(path);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (const std::optional<int> byte = ByteOf(*value)) {
            return byte;
        }
        Fail(path, DottedPath(path) + " is " + Shown(*value) + "; it must be " + std::string(kByteRule));
        return std::nullopt;
    }

    // A mode: its name, or, for a byte that has none, its number. A named byte
    // is written by its name only, so that a file has one spelling for it.
    template <typename Mode>
    std::optional<Mode> ModeAt(const JsonPath& path, std::optional<Mode> (*named)(std::string_view),
                               std::optional<std::string_view> (*name)(Mode)) {
        const json* value = Present(path);
        if (value == nullptr) {
            return std::nullopt;
        }
        // A string that is no mode name falls through to the message below. So does a number in
        // quotes, "7", because ByteOf() takes only JSON numbers.
        if (value->is_string()) {
            if (const std::optional<Mode> mode = named(value->get_ref<const std::string&>())) {
                return mode;
            }
        }
        // The start shared by both endings below. Modes 0 and 1 must each have a name, as the
        // results are dereferenced untested.
        std::string message = DottedPath(path) + " is " + Shown(*value) + "; it must be \"" +
                              std::string(*name(static_cast<Mode>(0))) + "\" or \"" +
                              std::string(*name(static_cast<Mode>(1))) + "\"";
        if (const std::optional<int> byte = ByteOf(*value)) {
            // A background mode of 7 has no name and is returned as it is. 1 is refused, and the
            // message says to write it as "always".
            const Mode mode = static_cast<Mode>(*byte);
            if (!name(mode)) {
                return mode;
            }
            message += " (write " + std::to_string(*byte) + " as \"" + std::string(*name(mode)) +
                       "\"; a number stands only for a mode byte without a name, 2 to 255)";
        } else {
            message += ", or a number from 2 to 255 for a mode byte without a name";
        }
        Fail(path, message);
        return std::nullopt;
    }

    // The value at a path; a missing one is a fault. Its object has been
    // checked before to hold it, so this is only a safeguard.
    const json* Present(const JsonPath& path) {
        const json* value = Find(path);
        if (value == nullptr) {
            Fail(path, DottedPath(path) + " is missing");
        }
        return value;
    }

    // Records no fault, so it can be used to ask whether a key is there. An empty path gives the
    // whole document; a step into something that is not an object gives null, as a missing key
    // does. The pointer refers into m_document.
    const json* Find(const JsonPath& path) const {
        const json* value = &m_document.value;
        for (const std::string& key : path) {
            if (!value->is_object()) {
                return nullptr;
            }
            const auto found = value->find(key);
            if (found == value->end()) {
                return nullptr;
            }
            value = &*found;
        }
        return value;
    }

    static bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
        for (const char* known : keys) {
            if (key == known) {
                return true;
            }
        }
        return false;
    }

    // Overwrites whatever fault was recorded before, so a caller must stop at its first failure.
    // The line goes both into the field and into the message text, and the two agree.
    void Fail(const JsonPath& path, const std::string& message) {
        m_error.field = DottedPath(path);
        m_error.line = m_document.LineOf(path);
        m_error.message = AtLine(m_error.line, message);
    }

    const JsonWithLines& m_document;
    ProfileError m_error;
};

}  // namespace

ProfileReadResult CheckProfileDocument(const JsonWithLines& document) {
    return ProfileChecker(document).Check();
}

}  // namespace settings
