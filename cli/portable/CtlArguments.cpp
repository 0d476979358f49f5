/*
 * Turns the words of a command line into one checked Command, or into a refusal that says what is
 * wrong and shows a usage line. The program's own options are taken out first, which leaves a line
 * that starts with the command's name. A request for help on that line is answered next, ahead of
 * anything else it says; otherwise the name picks a reader for the remaining words. A reader fills
 * a Command of its own and stops at the first word it refuses, so a partly filled one never gets
 * out. The device number is added last, in one place.
 */
#include "cli/portable/CtlArguments.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cli/portable/ArgumentRules.h"
#include "cli/portable/CtlKeyArguments.h"
#include "settings/SettingsBlocks.h"

namespace cli {
namespace {

// Success is a filled command with an empty usageError; Refused gives the reverse, so a result
// never holds both.
ArgumentsResult Accepted(Command command) {
    return ArgumentsResult{std::move(command), {}};
}

// Numbers in the order the usage line names them; the first one that is not
// a number from 0 to 255 is named in the refusal.
template <std::size_t N>
std::optional<ArgumentsResult> ReadBytes(std::span<const std::wstring_view> arguments,
                                         const std::array<std::string_view, N>& names, std::string_view what,
                                         std::string_view usageLine, std::array<int, N>& values) {
    // The loop runs to N and not to the span's size, so the caller must have checked the count: a
    // shorter span would be read past its end. SetChroma checks for six values and SetBackground
    // for three.
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<int> value = ParseByteArgument(arguments[i]);
        if (!value) {
            // For set chroma 16 300 and four more values, i is 1 here and the message names BCB,
            // as 300 is above 255. The 16 already stored stays in the array, which the callers
            // drop.
            return Refused(std::string(what) + ": " + std::string(names[i]) + " is " + Quoted(arguments[i]) +
                               "; " + ByteArgumentRule(),
                           usageLine);
        }
        values[i] = static_cast<int>(*value);
    }
    return std::nullopt;
}

// The last step of a command that has read all it takes. The command is handed over by value, so
// it is simply dropped when a further word causes a refusal.
ArgumentsResult NothingMore(std::span<const std::wstring_view> rest, Command command, std::string_view what,
                            std::string_view usageLine) {
    if (!rest.empty()) {
        return Refused(std::string(what) + " takes nothing more, but " + Quoted(rest.front()) + " follows",
                       usageLine);
    }
    return Accepted(std::move(command));
}

ArgumentsResult Get(std::span<const std::wstring_view> rest) {
    Command command;
    command.action = Action::Get;
    // An empty block in the command stands for all three, so it cannot also show that no block was
    // named. This flag keeps get all apart from get alone.
    bool named = false;  // a block, or all
    const std::string blocks = settings::BlockKeyChoices("all");
    for (const std::wstring_view argument : rest) {
        // The first --json matches here and a second one falls to the next branch. Options are
        // tested before blocks, so --json may stand on either side of the block, and get chroma
        // --x is refused as an unknown option, not as a second block.
        if (Is(argument, "--json") && !command.json) {
            command.json = true;
        } else if (Is(argument, "--json")) {
            return Refused("get: --json is given twice", usage::kGet);
        } else if (IsOption(argument)) {
            return Refused("get: " + Quoted(argument) + " is not an option of get; its only option is --json",
                           usage::kGet);
        } else if (named) {
            return Refused("get reads one block (or all), but " + Quoted(argument) + " follows the first",
                           usage::kGet);
        } else if (Is(argument, "all")) {
            named = true;
        } else if (const auto block = settings::BlockOfKey(Keyword(argument))) {
            command.block = block;
            named = true;
        } else {
            return Refused("get: " + Quoted(argument) + " is not a block; give " + blocks, usage::kGet);
        }
    }
    if (!named) {
        return Refused("get needs the block to read: " + blocks, usage::kGet);
    }
    return Accepted(std::move(command));
}

ArgumentsResult SetChroma(std::span<const std::wstring_view> values) {
    if (values.size() != 6) {
        return Refused(
            "set chroma needs six values, Bottom Y, Cb, Cr and then Top Y, Cb, Cr, each 0 to 255; " +
                std::to_string(values.size()) + (values.size() == 1 ? " is" : " are") + " given",
            usage::kSetChroma);
    }
    std::array<int, 6> b{};
    if (auto refusal = ReadBytes<6>(values, {"BY", "BCB", "BCR", "TY", "TCB", "TCR"}, "set chroma",
                                    usage::kSetChroma, b)) {
        return std::move(*refusal);
    }
    Command command;
    command.action = Action::SetChroma;
    // The array keeps the order typed: 16 128 128 235 240 240 becomes Bottom 16, 128, 128 and Top
    // 235, 240, 240.
    command.chromaKey = settings::ChromaKeyBounds{{b[0], b[1], b[2]}, {b[3], b[4], b[5]}};
    return Accepted(std::move(command));
}

ArgumentsResult SetButton(std::span<const std::wstring_view> rest) {
    if (rest.empty()) {
        return Refused("set button needs the mode: " + settings::ButtonModeChoices(), usage::kSetButton);
    }
    const std::optional<device::ButtonMode> mode = settings::ButtonModeNamed(Keyword(rest.front()));
    // The mode is judged before anything behind it, so set button x y complains of x and not of y.
    if (!mode) {
        return Refused("set button: " + Quoted(rest.front()) + " is not a button mode; give " +
                           settings::ButtonModeChoices(),
                       usage::kSetButton);
    }
    Command command;
    command.action = Action::SetButton;
    command.buttonMode = *mode;
    return NothingMore(rest.subspan(1), std::move(command), "set button", usage::kSetButton);
}

ArgumentsResult SetBackground(std::span<const std::wstring_view> rest) {
    if (rest.empty()) {
        return Refused(
            "set background needs the mode, " + settings::BackgroundModeChoices() + ", and the colour R G B",
            usage::kSetBackground);
    }
    const std::optional<device::BackgroundMode> mode = settings::BackgroundModeNamed(Keyword(rest.front()));
    // Judged before the values are counted, so set background blue is told about the mode and not
    // about a missing colour.
    if (!mode) {
        return Refused("set background: " + Quoted(rest.front()) + " is not a background mode; give " +
                           settings::BackgroundModeChoices() + ", then R G B",
                       usage::kSetBackground);
    }
    const std::span<const std::wstring_view> values = rest.subspan(1);
    if (values.size() != 3) {
        return Refused("set background needs three values after the mode, R, G and B, each 0 to 255; " +
                           std::to_string(values.size()) + (values.size() == 1 ? " is" : " are") + " given",
                       usage::kSetBackground);
    }
    std::array<int, 3> rgb{};
    if (auto refusal = ReadBytes<3>(values, {"R", "G", "B"}, "set background", usage::kSetBackground, rgb)) {
        return std::move(*refusal);
    }
    Command command;
    command.action = Action::SetBackground;
    command.backgroundMode = *mode;
    // The colour stays as typed; it is not turned into Y, Cb, Cr here.
    command.backgroundRgb = settings::Rgb{rgb[0], rgb[1], rgb[2]};
    return Accepted(std::move(command));
}

ArgumentsResult Set(std::span<const std::wstring_view> rest) {
    // The three set lines, aligned under the first after "usage: ".
    const std::string usageLines = std::string(usage::kSetChroma) + "\n       " +
                                   std::string(usage::kSetButton) + "\n       " +
                                   std::string(usage::kSetBackground);
    if (rest.empty()) {
        return Refused("set needs the block to write: " + settings::BlockKeyChoices(), usageLines);
    }
    const std::optional<device::SettingsBlock> block = settings::BlockOfKey(Keyword(rest.front()));
    // An unknown name gives an empty optional, which equals none of the three blocks. It passes
    // these tests and reaches the refusal at the end.
    if (block == device::SettingsBlock::ChromaKey) {
        return SetChroma(rest.subspan(1));
    }
    if (block == device::SettingsBlock::ButtonMode) {
        return SetButton(rest.subspan(1));
    }
    if (block == device::SettingsBlock::Background) {
        return SetBackground(rest.subspan(1));
    }
    return Refused("set: " + Quoted(rest.front()) + " is not a block; give " + settings::BlockKeyChoices(),
                   usageLines);
}

// save FILE and load FILE [--dry-run].
ArgumentsResult FileCommand(Action action, std::span<const std::wstring_view> rest) {
    const bool load = action == Action::Load;
    const std::string what = load ? "load" : "save";
    const std::string_view usageLine = load ? usage::kLoad : usage::kSave;
    Command command;
    command.action = action;
    bool haveFile = false;
    for (const std::wstring_view argument : rest) {
        // With save, --dry-run fails both this test and the next one, and is refused below as an
        // option that save does not have.
        if (load && Is(argument, "--dry-run") && !command.dryRun) {
            command.dryRun = true;
        } else if (load && Is(argument, "--dry-run")) {
            return Refused("load: --dry-run is given twice", usageLine);
        } else if (IsOption(argument)) {
            // The hint works because IsOption looks only at the leading dashes: .\--old starts
            // with a dot and is therefore taken as the file.
            return Refused(what + ": " + Quoted(argument) + " is not an option of " + what +
                               (load ? "; its only option is --dry-run" : "; it has none") +
                               " (a file of that name can be given as .\\" +
                               settings::PrintableUtf8(argument) + ")",
                           usageLine);
        } else if (haveFile) {
            return Refused(what + " takes one file, but " + Quoted(argument) +
                               " follows the first (quote a name that holds spaces)",
                           usageLine);
        } else if (argument.empty()) {
            // An empty pair of quotes arrives as an empty argument, which would otherwise count as
            // the file.
            return Refused(what + ": the file name is empty", usageLine);
        } else {
            // Copied, as the argument is only a view, and with its letter case kept, unlike the
            // words that are matched through Keyword.
            command.file = std::wstring(argument);
            haveFile = true;
        }
    }
    if (!haveFile) {
        return Refused(what + " needs the settings file to " + (load ? "read" : "write"), usageLine);
    }
    return Accepted(std::move(command));
}

ArgumentsResult Cameras(std::span<const std::wstring_view> rest) {
    Command command;
    command.action = Action::Cameras;
    for (const std::wstring_view argument : rest) {
        if (Is(argument, "--json") && !command.json) {
            command.json = true;
        } else if (Is(argument, "--json")) {
            return Refused("cameras: --json is given twice", usage::kCameras);
        } else {
            return Refused(
                "cameras: " + Quoted(argument) + " is not an option of cameras; its only option is --json",
                usage::kCameras);
        }
    }
    return Accepted(std::move(command));
}

// The commands by their names, which help takes as topics too.
constexpr std::array<std::string_view, 10> kCommandNames{"status", "detect", "get", "set",     "save",
                                                         "load",   "key",    "fit", "cameras", "help"};

// Decides which topics help takes and after which names a later --help is heard. A new command
// must be added to the list, to ParseCommand and to the wording of the refusal in Help. --version
// is not in the list, so --version --help is refused for the word that follows.
bool IsCommandName(std::string_view keyword) {
    return std::find(kCommandNames.begin(), kCommandNames.end(), keyword) != kCommandNames.end();
}

// help, or help COMMAND: every command, or that one.
ArgumentsResult Help(std::span<const std::wstring_view> rest) {
    Command command;
    command.action = Action::Help;
    if (rest.empty()) {
        return Accepted(std::move(command));
    }
    if (!IsCommandName(Keyword(rest.front()))) {
        return Refused("help: " + Quoted(rest.front()) +
                           " is not a command of qrt48ctl; give status, detect, get, set, save, load, key, "
                           "fit, cameras or help, or nothing for them all",
                       usage::kHelp);
    }
    // Stored in small letters because CommandHelpText compares it letter for letter: help GET
    // gives the topic get.
    command.helpTopic = Keyword(rest.front());
    // Built before the command is moved away below, as it reads the topic from it.
    const std::string what = "help " + command.helpTopic;
    return NothingMore(rest.subspan(1), std::move(command), what, usage::kHelp);
}

// The words that ask for help do not get this far, as ParseCtlArguments answers them first. The
// name need not be checked beforehand: one that matches no test runs on to the refusal at the end.
ArgumentsResult ParseCommand(std::wstring_view word, std::span<const std::wstring_view> rest) {
    const std::string name = Keyword(word);
    Command command;
    if (name == "--version") {
        command.action = Action::Version;
        return NothingMore(rest, std::move(command), "--version", usage::kHelp);
    }
    if (name == "status" || name == "detect") {
        command.action = name == "status" ? Action::Status : Action::Detect;
        return NothingMore(rest, std::move(command), name,
                           name == "status" ? usage::kStatus : usage::kDetect);
    }
    if (name == "get") {
        return Get(rest);
    }
    if (name == "set") {
        return Set(rest);
    }
    if (name == "save") {
        return FileCommand(Action::Save, rest);
    }
    if (name == "load") {
        return FileCommand(Action::Load, rest);
    }
    if (name == "key") {
        return ParseKeyArguments(rest);
    }
    if (name == "fit") {
        return ParseFitArguments(rest);
    }
    if (name == "cameras") {
        return Cameras(rest);
    }
    // Quotes the word as typed and not the small-letter name, so that users recognise what they
    // wrote.
    return Refused(Quoted(word) + " is not a command of qrt48ctl; " + std::string(kSeeHelp), usage::kHelp);
}

// The options of the whole program, taken out of the line: --device N
// wherever it stands, and --json before the command's name, which goes
// right after the name as the commands that take it read it there.
struct ProgramOptions {
    int device = 1;
    // Kept apart from the number, because --device 1 equals the default and must still count as
    // given when a second --device follows.
    bool deviceGiven = false;
};

// Puts what is left into `line` in its old order and returns a refusal, or nothing when all is
// well. For example, --json get --device 2 all leaves get, --json, all, and the device 2.
std::optional<ArgumentsResult> TakeProgramOptions(std::span<const std::wstring_view> arguments,
                                                  std::vector<std::wstring_view>& line,
                                                  ProgramOptions& options) {
    // A count and not a flag: --json --json get puts two of them after the name, and Get then
    // refuses the second as it would anywhere else.
    std::size_t jsonFirst = 0;
    bool named = false;  // the command's name is in `line`
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring_view argument = arguments[i];
        if (Is(argument, "--device")) {
            if (options.deviceGiven) {
                return Refused("--device is given twice", usage::kDevice);
            }
            // The test of i + 1 keeps --device as the last word from reading past the end.
            // Whatever word follows is taken as the number, so --device get is refused and get is
            // not taken as the command.
            const std::optional<std::uint64_t> number =
                i + 1 < arguments.size()
                    ? settings::ParseWholeNumber(arguments[i + 1], static_cast<std::uint64_t>(kMostDevices))
                    : std::nullopt;
            // ParseWholeNumber accepts 0, which the byte values need, but devices are counted from
            // 1.
            if (!number || *number == 0) {
                return Refused("--device: N is " +
                                   (i + 1 < arguments.size() ? Quoted(arguments[i + 1]) : "missing") +
                                   "; give the device's number as qrt48ctl detect lists it, a whole number "
                                   "from 1 to " +
                                   std::to_string(kMostDevices),
                               usage::kDevice);
            }
            options.device = static_cast<int>(*number);
            options.deviceGiven = true;
            ++i;
        } else if (!named && Is(argument, "--json")) {
            // Held back and not pushed, because the caller takes the first word of `line` as the
            // command's name.
            ++jsonFirst;
        } else {
            line.push_back(argument);
            if (!named) {
                named = true;
                line.insert(line.end(), jsonFirst, L"--json");
            }
        }
    }
    // Without a name the words held back would be lost, and the caller could only say that no
    // command is given.
    if (!named && jsonFirst > 0) {
        return Refused("--json needs the command whose output it is: get, key, fit or cameras", usage::kHelp);
    }
    return std::nullopt;
}

}  // namespace

ArgumentsResult ParseCtlArguments(std::span<const std::wstring_view> arguments) {
    std::vector<std::wstring_view> line;
    ProgramOptions options;
    if (auto refusal = TakeProgramOptions(arguments, line, options)) {
        return std::move(*refusal);
    }
    // Also reached when the line held nothing but --device and its number.
    if (line.empty()) {
        return Refused("no command is given; " + std::string(kSeeHelp), usage::kHelp);
    }
    const std::wstring_view word = line.front();
    const std::span<const std::wstring_view> rest = std::span<const std::wstring_view>(line).subspan(1);
    ArgumentsResult result;
    // All the help words lead to the same reader, so --help get does the same as help get. The
    // next branch asks for a known name first, so an unknown one followed by --help is refused as
    // unknown.
    if (Is(word, "help") || IsHelpWord(word)) {
        result = Help(rest);
    } else if (IsCommandName(Keyword(word)) && std::any_of(rest.begin(), rest.end(), IsHelpWord)) {
        // COMMAND --help, wherever among its arguments: whatever else they say.
        Command command;
        command.action = Action::Help;
        command.helpTopic = Keyword(word);
        result = Accepted(std::move(command));
    } else {
        result = ParseCommand(word, rest);
    }
    // Set here for all the readers at once, as none of them sees --device. A refusal has no
    // command to carry it.
    if (result.command) {
        result.command->device = options.device;
    }
    return result;
}

ArgumentsResult ParseCtlArguments(int argc, const wchar_t* const* argv) {
    std::vector<std::wstring_view> arguments;
    // Starts past the program's name. A null argv or an argc below 2 gives an empty list, which
    // the other overload refuses as no command; a null entry ends the list early.
    for (int i = 1; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return ParseCtlArguments(std::span<const std::wstring_view>(arguments));
}

}  // namespace cli
