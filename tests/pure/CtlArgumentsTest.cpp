#include "cli/portable/CtlArguments.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/WideToUtf8.h"

namespace cli {
namespace {

using Words = std::vector<std::wstring_view>;

// The words are views, so the text behind them has to outlive the call; literals do, and the tests
// that build a string keep it in a local variable.
ArgumentsResult Parse(const Words& words) {
    return ParseCtlArguments(std::span<const std::wstring_view>(words));
}

// Fields that a builder does not set keep the defaults of Command, so a comparison with the parsed
// command also covers what the line left unsaid.
Command Make(Action action) {
    Command command;
    command.action = action;
    return command;
}

// An empty block stands for "all", as the row for get all expects.
Command GetOf(std::optional<device::SettingsBlock> block, bool json) {
    Command command = Make(Action::Get);
    command.block = block;
    command.json = json;
    return command;
}

// The bounds hold the bottom colour first and then the top one, each as Y, Cb, Cr, which is also
// the order of the six values on the command line.
Command SetChromaOf(settings::ChromaKeyBounds bounds) {
    Command command = Make(Action::SetChroma);
    command.chromaKey = bounds;
    return command;
}

Command SetButtonOf(device::ButtonMode mode) {
    Command command = Make(Action::SetButton);
    command.buttonMode = mode;
    return command;
}

Command SetBackgroundOf(device::BackgroundMode mode, settings::Rgb rgb) {
    Command command = Make(Action::SetBackground);
    command.backgroundMode = mode;
    command.backgroundRgb = rgb;
    return command;
}

// The dry run defaults to off, so rows for save and for a plain load can leave it out.
Command FileOf(Action action, std::wstring file, bool dryRun = false) {
    Command command = Make(action);
    command.file = std::move(file);
    command.dryRun = dryRun;
    return command;
}

Command HelpOf(std::string topic) {
    Command command = Make(Action::Help);
    command.helpTopic = std::move(topic);
    return command;
}

Command OnDevice(Command command, int device) {
    command.device = device;
    return command;
}

struct GoodLine {
    const char* why;
    Words words;
    Command command;
};

TEST(CtlArguments, ReadsEveryCommandOfTheGrammar) {
    const GoodLine cases[] = {
        {"status", {L"status"}, Make(Action::Status)},
        {"get a block", {L"get", L"chroma"}, GetOf(device::SettingsBlock::ChromaKey, false)},
        {"get button", {L"get", L"button"}, GetOf(device::SettingsBlock::ButtonMode, false)},
        {"get background as JSON",
         {L"get", L"background", L"--json"},
         GetOf(device::SettingsBlock::Background, true)},
        {"get all, --json first", {L"get", L"--json", L"all"}, GetOf(std::nullopt, true)},
        {"set chroma",
         {L"set", L"chroma", L"16", L"128", L"128", L"235", L"240", L"240"},
         SetChromaOf({{16, 128, 128}, {235, 240, 240}})},
        {"set chroma at the ends of the range",
         {L"set", L"chroma", L"0", L"255", L"0", L"255", L"0", L"255"},
         SetChromaOf({{0, 255, 0}, {255, 0, 255}})},
        // Decimal or 0x hex, either letter case, leading zeros allowed.
        {"numbers in decimal and hex",
         {L"set", L"chroma", L"0x10", L"0XfF", L"007", L"0", L"0x0", L"0x00ff"},
         SetChromaOf({{16, 255, 7}, {0, 0, 255}})},
        {"a hex colour",
         {L"set", L"background", L"follow", L"0xff", L"0", L"0"},
         SetBackgroundOf(device::BackgroundMode::FollowChromaKey, {255, 0, 0})},
        {"set button normal", {L"set", L"button", L"normal"}, SetButtonOf(device::ButtonMode::Normal)},
        {"set button loopback", {L"set", L"button", L"loopback"}, SetButtonOf(device::ButtonMode::Loopback)},
        {"set background follow",
         {L"set", L"background", L"follow", L"0", L"255", L"0"},
         SetBackgroundOf(device::BackgroundMode::FollowChromaKey, {0, 255, 0})},
        {"set background always",
         {L"set", L"background", L"always", L"255", L"255", L"255"},
         SetBackgroundOf(device::BackgroundMode::AlwaysOn, {255, 255, 255})},
        {"save", {L"save", L"C:\\studio\\scene A.json"}, FileOf(Action::Save, L"C:\\studio\\scene A.json")},
        {"a file name beyond ASCII",
         {L"save", L"sc\u00e8ne \U0001F3A5.json"},
         FileOf(Action::Save, L"sc\u00e8ne \U0001F3A5.json")},
        {"a file named with one dash", {L"load", L"-"}, FileOf(Action::Load, L"-")},
        {"load", {L"load", L"scene.json"}, FileOf(Action::Load, L"scene.json")},
        {"load --dry-run", {L"load", L"scene.json", L"--dry-run"}, FileOf(Action::Load, L"scene.json", true)},
        {"load --dry-run first",
         {L"load", L"--dry-run", L"scene.json"},
         FileOf(Action::Load, L"scene.json", true)},
        {"--help", {L"--help"}, Make(Action::Help)},
        {"--version", {L"--version"}, Make(Action::Version)},
        {"detect", {L"detect"}, Make(Action::Detect)},
        {"cameras", {L"cameras"}, Make(Action::Cameras)},
        {"cameras as JSON",
         {L"cameras", L"--json"},
         [] {
             Command command = Make(Action::Cameras);
             command.json = true;
             return command;
         }()},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.why);
        const ArgumentsResult result = Parse(c.words);
        ASSERT_TRUE(result.command.has_value()) << result.usageError;
        EXPECT_TRUE(*result.command == c.command);
        EXPECT_TRUE(result.usageError.empty());
    }
}

// As ddcutil and Windows programs take them: help in its usual spellings,
// keywords in any letter case, the program's options before the command.
TEST(CtlArguments, TakesTheCommandLineHabitsOfOtherTools) {
    const GoodLine cases[] = {
        {"help", {L"help"}, Make(Action::Help)},
        {"-h", {L"-h"}, Make(Action::Help)},
        {"/?", {L"/?"}, Make(Action::Help)},
        {"--HELP", {L"--HELP"}, Make(Action::Help)},
        {"help COMMAND", {L"help", L"get"}, HelpOf("get")},
        {"--help COMMAND", {L"--help", L"Fit"}, HelpOf("fit")},
        {"COMMAND --help", {L"set", L"--help"}, HelpOf("set")},
        {"COMMAND /? after its arguments", {L"load", L"scene.json", L"/?"}, HelpOf("load")},
        {"COMMAND -h among wrong arguments", {L"set", L"chroma", L"1", L"-h"}, HelpOf("set")},
        {"help help", {L"help", L"help"}, HelpOf("help")},
        {"a command in capitals", {L"STATUS"}, Make(Action::Status)},
        {"get ALL", {L"get", L"ALL"}, GetOf(std::nullopt, false)},
        {"Get Chroma --JSON", {L"Get", L"Chroma", L"--JSON"}, GetOf(device::SettingsBlock::ChromaKey, true)},
        {"set button Loopback", {L"set", L"button", L"Loopback"}, SetButtonOf(device::ButtonMode::Loopback)},
        {"set Background ALWAYS",
         {L"set", L"Background", L"ALWAYS", L"0", L"255", L"0"},
         SetBackgroundOf(device::BackgroundMode::AlwaysOn, {0, 255, 0})},
        {"load --Dry-Run", {L"LOAD", L"Scene.JSON", L"--Dry-Run"}, FileOf(Action::Load, L"Scene.JSON", true)},
        {"--device before the command",
         {L"--device", L"2", L"get", L"button"},
         OnDevice(GetOf(device::SettingsBlock::ButtonMode, false), 2)},
        {"--device after it", {L"status", L"--device", L"0x2"}, OnDevice(Make(Action::Status), 2)},
        {"--device among the arguments",
         {L"set", L"--Device", L"256", L"button", L"normal"},
         OnDevice(SetButtonOf(device::ButtonMode::Normal), 256)},
        {"--json before the command", {L"--json", L"get", L"all"}, GetOf(std::nullopt, true)},
        {"--json and --device before the command",
         {L"--json", L"--device", L"3", L"get", L"background"},
         OnDevice(GetOf(device::SettingsBlock::Background, true), 3)},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.why);
        const ArgumentsResult result = Parse(c.words);
        ASSERT_TRUE(result.command.has_value()) << result.usageError;
        EXPECT_TRUE(*result.command == c.command);
    }
}

// The message is matched by a fragment, so a row can pin just the part that matters to it, such as
// "; 7 are given".
struct BadLine {
    Words words;
    std::string words_in_message;
    std::string_view usageLine;
};

TEST(CtlArguments, RefusesWhatIsNotInTheGrammarSayingWhatToType) {
    const BadLine cases[] = {
        {{}, "no command is given; run qrt48ctl --help", usage::kHelp},
        {{L"frob"}, "\"frob\" is not a command of qrt48ctl; run qrt48ctl --help", usage::kHelp},
        // Only ASCII letters fold: a look-alike is no keyword.
        {{L"\uff33TATUS"}, "\"\xEF\xBC\xB3TATUS\" is not a command", usage::kHelp},
        {{L"?"}, "\"?\" is not a command", usage::kHelp},
        {{L"status", L"now"}, "status takes nothing more, but \"now\" follows", usage::kStatus},
        {{L"detect", L"all"}, "detect takes nothing more, but \"all\" follows", usage::kDetect},
        {{L"help", L"frob"},
         "help: \"frob\" is not a command of qrt48ctl; give status, detect",
         usage::kHelp},
        {{L"help", L"get", L"all"}, "help get takes nothing more, but \"all\" follows", usage::kHelp},
        {{L"--version", L"--json"}, "--version takes nothing more", usage::kHelp},
        {{L"--json"}, "--json needs the command whose output it is: get, key, fit or cameras", usage::kHelp},
        {{L"--json", L"status"}, "status takes nothing more, but \"--json\" follows", usage::kStatus},
        // --device
        {{L"--device", L"0", L"status"},
         "--device: N is \"0\"; give the device's number as qrt48ctl detect lists it, a whole number from 1 "
         "to 256",
         usage::kDevice},
        {{L"status", L"--device", L"257"}, "--device: N is \"257\"; give", usage::kDevice},
        {{L"status", L"--device"}, "--device: N is missing; give", usage::kDevice},
        {{L"--device", L"1", L"status", L"--device", L"2"}, "--device is given twice", usage::kDevice},
        // get
        {{L"get"}, "get needs the block to read: chroma, button, background or all", usage::kGet},
        {{L"get", L"colour"}, "\"colour\" is not a block", usage::kGet},
        {{L"get", L"all", L"chroma"}, "get reads one block (or all), but \"chroma\" follows", usage::kGet},
        {{L"get", L"all", L"--json", L"--json"}, "--json is given twice", usage::kGet},
        {{L"get", L"--jsn", L"all"},
         "\"--jsn\" is not an option of get; its only option is --json",
         usage::kGet},
        {{L"get", L"--json"}, "get needs the block to read", usage::kGet},
        // set
        {{L"set"}, "set needs the block to write: chroma, button or background", usage::kSetChroma},
        {{L"set", L"colour"},
         "\"colour\" is not a block; give chroma, button or background",
         usage::kSetBackground},
        {{L"set", L"chroma", L"1", L"2", L"3", L"4", L"5"}, "set chroma needs six values", usage::kSetChroma},
        {{L"set", L"chroma", L"1", L"2", L"3", L"4", L"5", L"6", L"7"}, "; 7 are given", usage::kSetChroma},
        {{L"set", L"chroma", L"1", L"2", L"3", L"4", L"5", L"256"},
         "set chroma: TCR is \"256\"; give each value as a whole number from 0 to 255",
         usage::kSetChroma},
        {{L"set", L"chroma", L"-1", L"2", L"3", L"4", L"5", L"6"},
         "BY is \"-1\"; give each value",
         usage::kSetChroma},
        {{L"set", L"chroma", L"1", L"300abc", L"3", L"4", L"5", L"6"},
         "BCB is \"300abc\"; give each value as a whole number from 0 to 255, in decimal or as 0x hex",
         usage::kSetChroma},
        {{L"set", L"chroma", L"1", L"2", L"3", L"4", L"99999999999", L"6"},
         "TCB is \"99999999999\"; give each value",
         usage::kSetChroma},
        {{L"set", L"button"}, "set button needs the mode: normal or loopback", usage::kSetButton},
        {{L"set", L"button", L"Loop"},
         "\"Loop\" is not a button mode; give normal or loopback",
         usage::kSetButton},
        {{L"set", L"button", L"1"}, "\"1\" is not a button mode", usage::kSetButton},
        {{L"set", L"button", L"normal", L"now"},
         "set button takes nothing more, but \"now\" follows",
         usage::kSetButton},
        {{L"set", L"background"},
         "set background needs the mode, follow or always, and the colour R G B",
         usage::kSetBackground},
        {{L"set", L"background", L"on", L"0", L"0", L"0"},
         "\"on\" is not a background mode; give follow or always",
         usage::kSetBackground},
        {{L"set", L"background", L"always", L"0", L"0"},
         "needs three values after the mode, R, G and B, each 0 to 255; 2 are given",
         usage::kSetBackground},
        {{L"set", L"background", L"follow", L"0", L"0", L"0", L"0"}, "4 are given", usage::kSetBackground},
        {{L"set", L"background", L"always", L"0", L"256", L"0"}, "G is \"256\"", usage::kSetBackground},
        // save and load
        {{L"save"}, "save needs the settings file to write", usage::kSave},
        {{L"save", L"scene", L"A.json"},
         "save takes one file, but \"A.json\" follows the first",
         usage::kSave},
        {{L"save", L"--json", L"scene.json"},
         "\"--json\" is not an option of save; it has none",
         usage::kSave},
        {{L"save", L""}, "save: the file name is empty", usage::kSave},
        {{L"load"}, "load needs the settings file to read", usage::kLoad},
        {{L"load", L"--dry-run"}, "load needs the settings file to read", usage::kLoad},
        {{L"load", L"--dryrun", L"scene.json"},
         "its only option is --dry-run (a file of that name can be given as",
         usage::kLoad},
        {{L"load", L"a.json", L"--dry-run", L"--dry-run"}, "--dry-run is given twice", usage::kLoad},
        // cameras
        {{L"cameras", L"--json", L"--json"}, "cameras: --json is given twice", usage::kCameras},
        {{L"cameras", L"USB"},
         "\"USB\" is not an option of cameras; its only option is --json",
         usage::kCameras},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.words_in_message);
        const ArgumentsResult result = Parse(c.words);
        EXPECT_FALSE(result.command.has_value());
        EXPECT_NE(result.usageError.find(c.words_in_message), std::string::npos) << result.usageError;
        EXPECT_NE(result.usageError.find("\nusage: "), std::string::npos) << result.usageError;
        EXPECT_NE(result.usageError.find(c.usageLine), std::string::npos) << result.usageError;
    }
}

TEST(CtlArguments, TakesOnlyAWholeDecimalOrHexNumberForAValue) {
    // Each of these once read as some number (most as 0) and was sent.
    const std::wstring_view notNumbers[] = {
        L"",
        L"12ab",
        L" 7",
        L"7 ",
        L"+3",
        L"-0",
        L"abc",
        L"0x",
        L"0x1g",
        L"0x100",
        L"256",
        L"1e2",
        L"0b1",
        L"0o7",
        L"\uff11\uff12",
        L"\u00a07",
        L"\u0667",
        L"x10",
        L"99999999999999999999",
    };
    for (const std::wstring_view text : notNumbers) {
        // The trace is narrow text, so the wide argument is converted first.
        SCOPED_TRACE(settings::ToUtf8(text));
        // The text under test stands in for G between two valid zeros, so the refusal has to name
        // G and not a neighbour.
        const Words words = {L"set", L"background", L"always", L"0", text, L"0"};
        const ArgumentsResult result = Parse(words);
        EXPECT_FALSE(result.command.has_value());
        EXPECT_NE(result.usageError.find("set background: G is "), std::string::npos) << result.usageError;
    }
    const std::wstring loneSurrogate(1, static_cast<wchar_t>(0xD800));
    EXPECT_FALSE(Parse({L"set", L"background", L"always", loneSurrogate, L"0", L"0"}).command.has_value());
}

TEST(CtlArguments, EscapesControlCharactersOfWhatItQuotes) {
    // A terminal takes ESC [ ... as a command: an argument must not reach it raw.
    const struct {
        Words words;
        std::string shown;
    } cases[] = {
        {{L"get", L"\x1b[2J\x1b]0;owned\x07"}, "\"\\u001b[2J\\u001b]0;owned\\u0007\""},
        {{L"get", L"a\tb\r\nc"}, "\"a\\tb\\r\\nc\""},
        {{L"get",
          L"\x9b"
          L"31m\x7f"},
         "\"\\u009b31m\\u007f\""},
        {{L"save", L"--\x1b[8m"}, ".\\--\\u001b[8m)"},
        {{L"frob\x1b"}, "\"frob\\u001b\" is not a command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string error = Parse(c.words).usageError;
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        for (const char byte : error) {
            // Where char is signed, the bytes of a UTF-8 sequence are negative and would fail the
            // comparison with 0x20, so they are compared as unsigned.
            const auto u = static_cast<unsigned char>(byte);
            // The line feed is allowed because it separates the message from the usage; one that
            // came from an argument has to appear as \n spelled out, which the row with "a\tb"
            // checks.
            EXPECT_TRUE(u >= 0x20 || byte == '\n') << "raw control byte " << int(u) << " in " << error;
            // DEL lies above 0x20, so the check before it lets it through.
            EXPECT_NE(u, 0x7Fu) << error;
        }
        // U+009B is the one-character form of ESC [. In UTF-8 it is the bytes C2 9B, both above
        // 0x7F, so the loop over single bytes cannot notice it.
        EXPECT_EQ(error.find("\xC2\x9B"), std::string::npos) << error;
    }
}

TEST(CtlArguments, ShowsAnArgumentAsValidUtf8AndCutShort) {
    // The word has 101 characters, and the message keeps 40 of them, the accented letter and 39 x,
    // before the dots. That letter takes two bytes in UTF-8, so the limit counts characters and
    // not bytes, and the cut cannot fall inside a sequence here.
    const std::wstring longWord = L"\u00e9" + std::wstring(100, L'x');
    const ArgumentsResult result = Parse({L"get", longWord});
    EXPECT_NE(result.usageError.find("\"\xC3\xA9" + std::string(39, 'x') + "...\""), std::string::npos)
        << result.usageError;
}

TEST(CtlArguments, TakesWmainsArgumentsAfterTheProgramName) {
    const wchar_t* argv[] = {L"C:\\tools\\qrt48ctl.exe", L"set", L"button", L"loopback", nullptr};
    // The count of 4 includes the program name but not the closing null pointer, as in the call of
    // wmain.
    const ArgumentsResult result = ParseCtlArguments(4, argv);
    ASSERT_TRUE(result.command.has_value()) << result.usageError;
    EXPECT_TRUE(*result.command == SetButtonOf(device::ButtonMode::Loopback));

    const wchar_t* programOnly[] = {L"qrt48ctl.exe", nullptr};
    EXPECT_FALSE(ParseCtlArguments(1, programOnly).command.has_value());
    // With a count of 0 there is no program name to skip, so the parser must neither read the
    // array nor work with a count of -1.
    EXPECT_FALSE(ParseCtlArguments(0, nullptr).command.has_value());
}

}  // namespace
}  // namespace cli
