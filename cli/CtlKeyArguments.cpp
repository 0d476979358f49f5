/*
 * Reads the arguments of key and fit into a Command, or into a refusal that names the problem and
 * the usage line. Both parsers walk the line once through a Reader: each argument is matched
 * against the options, an option takes its values from the arguments right after it, and what is
 * left over is the picture. The first problem ends the parse, so a half-filled Command is never
 * returned. Whether a picture was given at all can only be checked after the loop, because it may
 * stand anywhere on the line.
 */
#include "cli/CtlKeyArguments.h"

#include <array>

#include "cli/ArgumentText.h"
#include "settings/key/FitText.h"
#include "settings/Utf8.h"

namespace cli {
namespace {

// A command's line, read left to right: the picture wherever it stands, the
// options with the values that follow them.
class Reader {
public:
    // Keeps views only: the command name, usage line and arguments must outlive the reader.
    Reader(std::string_view command, std::string_view usageLine, std::span<const std::wstring_view> rest)
        : m_command(command), m_usage(usageLine), m_rest(rest) {}

    bool AtEnd() const { return m_next >= m_rest.size(); }
    // Has no check of its own, so call it only while AtEnd() is false.
    std::wstring_view Next() { return m_rest[m_next++]; }
    // The `count` values after an option, or nothing when fewer follow.
    std::optional<std::span<const std::wstring_view>> Values(std::size_t count) {
        // m_next never passes the end, so the subtraction cannot wrap. When too few values follow,
        // nothing is consumed. The values are taken as they stand, even one that looks like an
        // option: in "--range --json 1 2 3 4 5" the first value is "--json", which is then refused
        // as a byte.
        if (m_rest.size() - m_next < count) {
            return std::nullopt;
        }
        const std::span<const std::wstring_view> values = m_rest.subspan(m_next, count);
        m_next += count;
        return values;
    }

    // `problem` follows the command's name directly, so it must bring its own separator: " needs
    // the picture to check" or ": ... is given twice".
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
        // Tested before the value is read, so a repeated option is reported as such even if its
        // second value is bad or missing.
        if (given) {
            return TwiceRefused(option);
        }
        // A missing value and an unreadable one both leave `percent` empty; `values` still tells
        // them apart for the message. For "--trim abc" it says that P is the quoted abc, for a
        // "--trim" at the end of the line that P is missing.
        const auto values = Values(1);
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
        // Written only on success; without the option, `value` keeps the default it came with.
        value = *percent;
        given = true;
        return std::nullopt;
    }
    // The picture, or a refusal when it is not one file name.
    std::optional<ArgumentsResult> TakePicture(std::wstring_view argument, std::wstring& picture) const {
        // An empty `picture` means that none was read yet. That is why an empty argument is
        // refused below: once stored, it would look like no picture, and a second name would be
        // accepted.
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
    // Index of the next unread argument, at most m_rest.size().
    std::size_t m_next = 0;
};
}  // namespace

// --json, --range and --mask may each be given once, in any order and on either side of the
// picture.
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
            // The optional range serves as its own mark of having been given, so it needs no flag
            // beside it.
            if (key.range) {
                return reader.TwiceRefused(argument);
            }
            const auto values = reader.Values(6);
            if (!values) {
                return reader.Refuse(" --range needs six values, Bottom Y, Cb, Cr and then Top Y, Cb, Cr");
            }
            constexpr std::array<std::string_view, 6> kNames{"BY", "BCB", "BCR", "TY", "TCB", "TCR"};
            // Filled in the order of the line: the first three values become the bottom bounds and
            // the last three the top ones. "--range 16 0x60 96 235 160 160" gives the bottom 16,
            // 96, 96 and the top 235, 160, 160.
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
            if (haveMask) {
                return reader.TwiceRefused(argument);
            }
            const auto values = reader.Values(1);
            // An empty name, as an unset script variable leaves it, is refused like a missing one.
            if (!values || (*values)[0].empty()) {
                return reader.Refuse(" --mask needs the name of the PNG file to write");
            }
            if (IsOption((*values)[0])) {
                return reader.Refuse(" --mask needs the name of the PNG file to write, but " +
                                     Quoted((*values)[0]) +
                                     " follows it (a file of that name can be given as .\\" +
                                     settings::PrintableUtf8((*values)[0]) + ")");
            }
            key.mask = std::wstring((*values)[0]);
            haveMask = true;
        } else if (IsOption(argument)) {
            // Comes before the picture, so a mistyped option is not taken for a file name.
            // IsOption needs more than two characters: "--" alone and names with a single dash go
            // on to TakePicture.
            return reader.Refuse(": " + Quoted(argument) +
                                 " is not an option of key; its options are --range, --mask and --json");
        } else if (auto refusal = reader.TakePicture(argument, key.picture)) {
            // `*refusal` is an lvalue, so without the move the result would be copied.
            return std::move(*refusal);
        }
    }
    if (key.picture.empty()) {
        return reader.Refuse(" needs the picture to check");
    }
    return ArgumentsResult{std::move(command), {}};
}

// Follows the same scheme as ParseKeyArguments, but --rect and --keep may be repeated, and each
// one adds a rectangle.
ArgumentsResult ParseFitArguments(std::span<const std::wstring_view> rest) {
    Reader reader("fit", usage::kFit, rest);
    Command command;
    command.action = Action::Fit;
    KeyCommand& key = command.key;
    // The numbers have no value that means "not given", so each has a flag: "--trim 0 --trim 0" is
    // refused too.
    bool haveTrim = false;
    bool haveMargin = false;
    bool haveHoles = false;
    while (!reader.AtEnd()) {
        const std::wstring_view argument = reader.Next();
        if (Is(argument, "--json") || Is(argument, "--set")) {
            // A reference to the flag that the option sets, so one check for repeats serves both.
            bool& flag = Is(argument, "--json") ? command.json : key.set;
            if (flag) {
                return reader.TwiceRefused(argument);
            }
            flag = true;
        } else if (Is(argument, "--rect") || Is(argument, "--keep")) {
            // The two options differ only in their name and in the list that receives the
            // rectangle.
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
                // The cast keeps the value as long as kLargestPixelValue fits in an int. "--rect
                // 10 20 300 200" thus appends {10, 20, 300, 200} to key.rects. The picture is not
                // opened here, so a rectangle is not compared with its size.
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
            // A margin is a byte like the range's values: "0x0a" is read as 10, while 256 or "-1"
            // is refused.
            const std::optional<int> margin = values ? ParseByteArgument((*values)[0]) : std::nullopt;
            if (!margin) {
                return reader.Refuse(" --margin: M is " + (values ? Quoted((*values)[0]) : "missing") + "; " +
                                     ByteArgumentRule());
            }
            key.margin = *margin;
            haveMargin = true;
        } else if (IsOption(argument)) {
            return reader.Refuse(
                ": " + Quoted(argument) +
                " is not an option of fit; its options are --rect, --keep, --trim, --margin, --holes, --set "
                "and --json");
        } else if (auto refusal = reader.TakePicture(argument, key.picture)) {
            return std::move(*refusal);
        }
    }
    // Reached with options alone, such as "fit --json"; an empty file name was already refused in
    // the loop.
    if (key.picture.empty()) {
        return reader.Refuse(" needs the picture to fit the range to");
    }
    return ArgumentsResult{std::move(command), {}};
}

}  // namespace cli
