/*
 * Turns the words after key or fit into a Command, or into a refusal that says what is wrong. Both
 * parsers drive a Reader, whose cursor moves forward through the words: an option takes its values
 * before the loop looks at the next word, and the first refusal ends the parse. Picture and
 * --camera may stand in either order, so whether they agree is judged by CheckSource once the line
 * is read to its end.
 */
#include "cli/portable/CtlKeyArguments.h"

#include <array>

#include "cli/portable/ArgumentRules.h"
#include "settings/key/FitSettingsParse.h"
#include "settings/WideToUtf8.h"

namespace cli {
namespace {

// A command's line, read left to right: the picture wherever it stands, the
// options with the values that follow them.
class Reader {
public:
    // Keeps views of the words and the usage line, not copies, so what they point to must outlive
    // the reader.
    Reader(std::string_view command, std::string_view usageLine, std::span<const std::wstring_view> rest)
        : m_command(command), m_usage(usageLine), m_rest(rest) {}

    bool AtEnd() const { return m_next >= m_rest.size(); }
    // Has no bounds check: call it after AtEnd() has returned false.
    std::wstring_view Next() { return m_rest[m_next++]; }
    // The `count` values after an option, or nothing when fewer follow.
    std::optional<std::span<const std::wstring_view>> Values(std::size_t count) {
        // The cursor stays within the words, so the subtraction cannot wrap. For --rect 10 20 at
        // the end of the line two words are left against four wanted: nothing is returned and the
        // cursor stays. The words are not looked at, so an option among them is taken as a value
        // and left to the value's parser.
        if (m_rest.size() - m_next < count) {
            return std::nullopt;
        }
        const std::span<const std::wstring_view> values = m_rest.subspan(m_next, count);
        m_next += count;
        return values;
    }

    // The problem is joined straight to the command's name, so it must bring its own space or
    // colon: " --skip: N is missing" becomes "key --skip: N is missing".
    ArgumentsResult Refuse(const std::string& problem) const {
        return Refused(std::string(m_command) + problem, m_usage);
    }
    ArgumentsResult TwiceRefused(std::wstring_view option) const {
        return Refuse(": " + settings::PrintableUtf8(option) + " is given twice");
    }
    // A percentage option's value, read by `parse`, into `value`; or a refusal
    // saying what it takes (`rule`).
    std::optional<ArgumentsResult> TakePercent(std::wstring_view option, bool& given,
                                               std::optional<double> (*parse)(std::wstring_view),
                                               std::string_view rule, double& value) {
        if (given) {
            return TwiceRefused(option);
        }
        const auto values = Values(1);
        // A missing value and one that parse rejects both leave percent empty; values tells them
        // apart below, where the message says missing or quotes the word.
        const std::optional<double> percent = values ? parse((*values)[0]) : std::nullopt;
        if (!percent) {
            // Appended in steps: GCC 12 warns falsely of " " + a temporary string.
            std::string problem(" ");
            problem += settings::PrintableUtf8(option);
            problem += ": P is ";
            problem += values ? Quoted((*values)[0]) : "missing";
            problem += "; give a percentage ";
            problem += rule;
            return Refuse(problem);
        }
        value = *percent;
        given = true;
        return std::nullopt;
    }
    // A file name after `option` (--mask, --save-frame) into `file`; or a
    // refusal when there is none, or an option stands in its place.
    std::optional<ArgumentsResult> TakeFile(std::wstring_view option, bool& given, std::wstring& file) {
        if (given) {
            return TwiceRefused(option);
        }
        const std::string name = settings::PrintableUtf8(option);
        const auto values = Values(1);
        // An empty name is refused because an empty mask or saveFrame in KeyCommand means that
        // none was asked for; let through, the option would be dropped without a word.
        if (!values || (*values)[0].empty()) {
            return Refuse(" " + name + " needs the name of the PNG file to write");
        }
        // Without this, --mask --json would take --json as the file's name and lose the option.
        if (IsOption((*values)[0])) {
            return Refuse(" " + name + " needs the name of the PNG file to write, but " +
                          Quoted((*values)[0]) + " follows it (a file of that name can be given as .\\" +
                          settings::PrintableUtf8((*values)[0]) + ")");
        }
        file = std::wstring((*values)[0]);
        given = true;
        return std::nullopt;
    }
    // --camera [NAME], --skip N and --save-frame OUT.png, which key and fit
    // share: true when `argument` is one of them, with `refusal` set when its
    // values are wrong.
    bool TakeCameraOption(std::wstring_view argument, KeyCommand& key,
                          std::optional<ArgumentsResult>& refusal) {
        // The return value says whether the word belongs here, not whether it was good: a wrong
        // value still returns true, so the caller must look at refusal before going on. False
        // leaves the cursor where it was, for the caller's next branch.
        if (Is(argument, "--camera")) {
            // The name is optional, so the next word is looked at before it is taken. --camera
            // --json leaves --json for the loop and the name empty, while --camera shot.png takes
            // shot.png as the camera's name, not as a picture.
            if (key.camera) {
                refusal = TwiceRefused(argument);
            } else if (!AtEnd() && !IsOption(m_rest[m_next])) {
                // A word after --camera names the camera: there is no picture beside it.
                if (m_rest[m_next].empty()) {
                    // An empty cameraName already stands for the device's own camera, so an empty
                    // word is refused rather than read as that. The word is still taken below, but
                    // the caller returns the refusal.
                    refusal = Refuse(" --camera: the camera's name is empty; give none for the device's own");
                }
                key.cameraName = std::wstring(Next());
            }
            key.camera = true;
            return true;
        }
        if (Is(argument, "--skip")) {
            // Kept apart from key.skip, which starts at kDefaultSkip: a typed --skip 5 could not
            // be told from the default by its value.
            if (m_skipGiven) {
                refusal = TwiceRefused(argument);
                return true;
            }
            m_skipGiven = true;
            const auto values = Values(1);
            const std::optional<std::uint64_t> skip =
                values ? settings::ParseWholeNumber((*values)[0], kMostSkipped) : std::nullopt;
            if (!skip) {
                refusal = Refuse(" --skip: N is " + (values ? Quoted((*values)[0]) : "missing") +
                                 "; give the frames to skip as a whole number from 0 to " +
                                 std::to_string(kMostSkipped));
            } else {
                key.skip = static_cast<int>(*skip);
            }
            return true;
        }
        if (Is(argument, "--save-frame")) {
            refusal = TakeFile(argument, m_saveFrameGiven, key.saveFrame);
            return true;
        }
        return false;
    }
    // The line read: a picture or a camera, and a camera's options only with one.
    std::optional<ArgumentsResult> CheckSource(const KeyCommand& key, std::string_view need) const {
        // Call this after the last word, when both sides are known. An unquoted --camera Front
        // Door gives the name Front and then the picture Door, which is why the refusal speaks of
        // quotes.
        if (key.camera && !key.picture.empty()) {
            return Refuse(" takes a picture or --camera, not both: " + Quoted(key.picture) +
                          " follows (quote a camera's name that holds spaces)");
        }
        if (!key.camera && key.picture.empty()) {
            return Refuse(" needs " + std::string(need) + ", or --camera");
        }
        if (!key.camera && (m_skipGiven || m_saveFrameGiven)) {
            return Refuse(std::string(m_skipGiven ? " --skip" : " --save-frame") +
                          " is for a camera's frame: give --camera");
        }
        return std::nullopt;
    }

    // The picture, or a refusal when it is not one file name.
    std::optional<ArgumentsResult> TakePicture(std::wstring_view argument, std::wstring& picture) const {
        // The empty string marks that no picture has been read yet. An empty argument must
        // therefore be refused below, or a second picture could follow it unnoticed.
        if (!picture.empty()) {
            return Refuse(" takes one picture, but " + Quoted(argument) +
                          " follows the first (quote a name that holds spaces)");
        }
        if (argument.empty()) {
            return Refuse(": the picture's file name is empty");
        }
        picture = std::wstring(argument);
        return std::nullopt;
    }

private:
    std::string_view m_command;
    std::string_view m_usage;
    std::span<const std::wstring_view> m_rest;
    std::size_t m_next = 0;
    bool m_skipGiven = false;
    bool m_saveFrameGiven = false;
};
}  // namespace

// The order of the branches matters: known options first, then any other word that IsOption takes
// for an option, then the picture, so that a misspelt option is refused instead of being taken as
// a file name.
ArgumentsResult ParseKeyArguments(std::span<const std::wstring_view> rest) {
    Reader reader("key", usage::kKey, rest);
    Command command;
    command.action = Action::Key;
    KeyCommand& key = command.key;
    bool haveMask = false;
    while (!reader.AtEnd()) {
        const std::wstring_view argument = reader.Next();
        if (Is(argument, "--json")) {
            if (command.json) {
                return reader.TwiceRefused(argument);
            }
            command.json = true;
        } else if (Is(argument, "--range")) {
            // The optional itself marks that --range was given, so no flag is needed.
            if (key.range) {
                return reader.TwiceRefused(argument);
            }
            // Six words are taken whatever they are. In --range 16 128 128 235 240 shot.png the
            // picture's name lands in the sixth place and is refused as TCR.
            const auto values = reader.Values(6);
            if (!values) {
                return reader.Refuse(" --range needs six values, Bottom Y, Cb, Cr and then Top Y, Cb, Cr");
            }
            // In the order of the values on the line: entries 0 to 2 go into the first half of
            // ChromaKeyBounds below and 3 to 5 into the second, so names and bounds must change
            // together.
            constexpr std::array<std::string_view, 6> kNames{"BY", "BCB", "BCR", "TY", "TCB", "TCR"};
            std::array<int, 6> b{};
            for (std::size_t i = 0; i < 6; ++i) {
                const std::optional<int> value = ParseByteArgument((*values)[i]);
                if (!value) {
                    return reader.Refuse(" --range: " + std::string(kNames[i]) + " is " +
                                         Quoted((*values)[i]) + "; " + ByteArgumentRule());
                }
                b[i] = *value;
            }
            key.range = settings::ChromaKeyBounds{{b[0], b[1], b[2]}, {b[3], b[4], b[5]}};
        } else if (Is(argument, "--mask")) {
            if (auto refusal = reader.TakeFile(argument, haveMask, key.mask)) {
                return std::move(*refusal);
            }
        } else if (std::optional<ArgumentsResult> refusal; reader.TakeCameraOption(argument, key, refusal)) {
            if (refusal) {
                return std::move(*refusal);
            }
        } else if (IsOption(argument)) {
            return reader.Refuse(
                ": " + Quoted(argument) +
                " is not an option of key; its options are --camera, --range, --mask, --skip, "
                "--save-frame and --json");
        } else if (auto refusal = reader.TakePicture(argument, key.picture)) {
            return std::move(*refusal);
        }
    }
    if (auto refusal = reader.CheckSource(key, "the picture to check")) {
        return std::move(*refusal);
    }
    return ArgumentsResult{std::move(command), {}};
}

// Works as ParseKeyArguments does, with fit's own options ahead of the shared camera ones.
// Rectangles are not held against the picture's size, which is not known while the line is read.
ArgumentsResult ParseFitArguments(std::span<const std::wstring_view> rest) {
    Reader reader("fit", usage::kFit, rest);
    Command command;
    command.action = Action::Fit;
    KeyCommand& key = command.key;
    // Flags for the three options whose defaults (1, 4 and 0.1) can also be typed, so that the
    // value cannot show a repeat.
    bool haveTrim = false;
    bool haveMargin = false;
    bool haveHoles = false;
    while (!reader.AtEnd()) {
        const std::wstring_view argument = reader.Next();
        if (Is(argument, "--json") || Is(argument, "--set")) {
            bool& flag = Is(argument, "--json") ? command.json : key.set;
            if (flag) {
                return reader.TwiceRefused(argument);
            }
            flag = true;
        } else if (Is(argument, "--rect") || Is(argument, "--keep")) {
            // Both options may be repeated and add to their list in the order typed: --rect 0 0
            // 100 50 --rect 540 0 100 50 leaves two entries in rects. backdrop picks the name in
            // the messages as well as the list.
            const bool backdrop = Is(argument, "--rect");
            const std::string option = backdrop ? "--rect" : "--keep";
            const auto values = reader.Values(4);
            if (!values) {
                return reader.Refuse(" " + option + " needs four values, X Y W H");
            }
            constexpr std::array<std::string_view, 4> kNames{"X", "Y", "W", "H"};
            std::array<int, 4> r{};
            for (std::size_t i = 0; i < 4; ++i) {
                const std::optional<std::uint64_t> value =
                    settings::ParseWholeNumber((*values)[i], kLargestPixelValue);
                if (!value) {
                    return reader.Refuse(" " + option + ": " + std::string(kNames[i]) + " is " +
                                         Quoted((*values)[i]) + "; " + PixelArgumentRule());
                }
                r[i] = static_cast<int>(*value);
            }
            (backdrop ? key.rects : key.keeps).push_back(PictureRect{r[0], r[1], r[2], r[3]});
        } else if (Is(argument, "--trim")) {
            if (auto refusal = reader.TakePercent(argument, haveTrim, settings::ParseTrimPercent,
                                                  "from 0 to below 50, with at most two decimals (0.5)",
                                                  key.trimPercent)) {
                return std::move(*refusal);
            }
        } else if (Is(argument, "--holes")) {
            if (auto refusal =
                    reader.TakePercent(argument, haveHoles, settings::ParseHolesPercent,
                                       "from 0 to 100, with at most two decimals (0.1)", key.holesPercent)) {
                return std::move(*refusal);
            }
        } else if (Is(argument, "--margin")) {
            if (haveMargin) {
                return reader.TwiceRefused(argument);
            }
            const auto values = reader.Values(1);
            const std::optional<int> margin = values ? ParseByteArgument((*values)[0]) : std::nullopt;
            if (!margin) {
                return reader.Refuse(" --margin: M is " + (values ? Quoted((*values)[0]) : "missing") + "; " +
                                     ByteArgumentRule());
            }
            key.margin = *margin;
            haveMargin = true;
        } else if (std::optional<ArgumentsResult> refusal; reader.TakeCameraOption(argument, key, refusal)) {
            if (refusal) {
                return std::move(*refusal);
            }
        } else if (IsOption(argument)) {
            return reader.Refuse(": " + Quoted(argument) +
                                 " is not an option of fit; its options are --camera, --rect, --keep, "
                                 "--trim, --margin, --holes, "
                                 "--set, --skip, --save-frame and --json");
        } else if (auto refusal = reader.TakePicture(argument, key.picture)) {
            return std::move(*refusal);
        }
    }
    // A line without --rect passes too: the empty list stands for the whole picture.
    if (auto refusal = reader.CheckSource(key, "the picture to fit the range to")) {
        return std::move(*refusal);
    }
    return ArgumentsResult{std::move(command), {}};
}

}  // namespace cli
