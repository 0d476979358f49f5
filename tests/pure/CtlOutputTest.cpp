/*
 * Pins the text that the qrt48ctl command line prints: settings as plain lines or JSON, the reply
 * to setting a background, the help, and the UTF-8 conversion. Settings reach the formatter as a
 * SettingsShown whose blocks are optional, and a block that is not set prints nothing. The JSON
 * form is also sent back through the settings file reader, which ties the key names of the two
 * together. Help is checked both as a whole and one command at a time, with each command's part
 * looked up in the whole text. The tests share only the AllThree fixture and do not depend on
 * their order.
 */
#include "cli/portable/CtlOutput.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/portable/CtlHelp.h"
#include "settings/WideToUtf8.h"

namespace cli {
namespace {

// Fills every block, with a different number for each chroma bound so that swapped components or
// swapped bounds show up in the output. The background colour is given as Y, Cb, Cr, not as RGB.
SettingsShown AllThree() {
    SettingsShown shown;
    shown.chromaKey = settings::ChromaKeyBounds{{10, 20, 30}, {200, 210, 220}};
    shown.buttonMode = device::ButtonMode::Loopback;
    shown.background = settings::BackgroundColour{device::BackgroundMode::FollowChromaKey, {16, 128, 128}};
    return shown;
}

TEST(CtlOutput, PlainTextIsOneNamedValueALine) {
    // The whole string is compared, so the order of the blocks and of the lines within them is
    // fixed too. The r, g and b lines are not stored anywhere in the fixture: they are worked out
    // from Y 16, Cb 128, Cr 128, which is black, hence 0 0 0.
    EXPECT_EQ(FormatSettings(AllThree(), false),
              "chroma.bottom.y: 10\n"
              "chroma.bottom.cb: 20\n"
              "chroma.bottom.cr: 30\n"
              "chroma.top.y: 200\n"
              "chroma.top.cb: 210\n"
              "chroma.top.cr: 220\n"
              "button.mode: loopback\n"
              "background.mode: follow\n"
              "background.r: 0\n"
              "background.g: 0\n"
              "background.b: 0\n"
              "background.y: 16\n"
              "background.cb: 128\n"
              "background.cr: 128\n");
    // Blocks left unset give no lines at all, not lines with empty values.
    SettingsShown buttonOnly;
    buttonOnly.buttonMode = device::ButtonMode::Normal;
    EXPECT_EQ(FormatSettings(buttonOnly, false), "button.mode: normal\n");
}

TEST(CtlOutput, AModeByteWithoutANameIsShownAsItsNumber) {
    SettingsShown shown;
    // A cast can put a byte in the enum that no enumerator names, which is the case under test
    // here.
    shown.buttonMode = static_cast<device::ButtonMode>(7);
    shown.background = settings::BackgroundColour{static_cast<device::BackgroundMode>(5), {16, 128, 128}};
    const std::string plain = FormatSettings(shown, false);
    // rfind with position 0 can match only at the start, so this is a prefix test: both modes come
    // first here because no chroma block is set.
    EXPECT_EQ(plain.rfind("button.mode: 7\nbackground.mode: 5\n", 0), 0u) << plain;
    const nlohmann::json json = nlohmann::json::parse(FormatSettings(shown, true));
    // Compared with an integer, so the JSON must hold the number 7 and not the string "7".
    EXPECT_EQ(json["button"]["mode"], 7);
    EXPECT_EQ(json["background"]["mode"], 5);
}

TEST(CtlOutput, JsonNamesTheValuesAsASettingsFileDoes) {
    // What get all --json prints, its version swapped for the two keys of a
    // file's head, is a valid settings file holding the same blocks.
    const std::string printed = FormatSettings(AllThree(), true);
    // ordered_json keeps the keys as printed. The plain json type sorts them, which would put
    // "background" first and defeat the check that output_version leads.
    nlohmann::ordered_json file = nlohmann::ordered_json::parse(printed);
    EXPECT_EQ(file.begin().key(), "output_version");
    EXPECT_EQ(file["output_version"], 1);
    file.erase("output_version");
    file["format_version"] = settings::kProfileFormatVersion;
    file["firmware"] = 10;
    const settings::ProfileReadResult read = settings::ReadProfile(file.dump(2));
    ASSERT_TRUE(read.profile.has_value()) << read.error.message << "\n" << printed;
    EXPECT_EQ(read.profile->chromaKey, AllThree().chromaKey);
    EXPECT_EQ(read.profile->buttonMode, device::ButtonMode::Loopback);
    EXPECT_EQ(read.profile->background, AllThree().background);

    // With no block set the result is still a complete JSON object with its version and a final
    // newline, so a script can parse it in every case.
    EXPECT_EQ(FormatSettings(SettingsShown{}, true), "{\n  \"output_version\": 1\n}\n");
    // The full circle: printed, read as a profile, turned back into shown settings and printed
    // again, the text must be identical to the byte.
    EXPECT_EQ(FormatSettings(ShownFromProfile(*read.profile), true), printed);
    // As printed, it is not taken for a backup: the reader says what it is.
    const settings::ProfileReadResult asPrinted = settings::ReadProfile(printed);
    EXPECT_FALSE(asPrinted.profile.has_value());
    EXPECT_NE(asPrinted.error.message.find("this is qrt48ctl's JSON output, not a settings file"),
              std::string::npos)
        << asPrinted.error.message;
    // The version is JSON's alone: plain lines stay as they were.
    EXPECT_EQ(FormatSettings(AllThree(), false).find("version"), std::string::npos);
}

TEST(CtlOutput, SetBackgroundShowsTheColourTheDeviceWillHold) {
    // The colour asked for is rounded to whole Y, Cb, Cr values, and the RGB lines are worked back
    // from those. Here 0 255 0 becomes 173 42 26, which reads back as 0 255 1, so a note tells the
    // user of the difference.
    EXPECT_EQ(FormatBackgroundSet(device::BackgroundMode::AlwaysOn, {0, 255, 0}),
              "background.mode: always\n"
              "background.r: 0\n"
              "background.g: 255\n"
              "background.b: 1\n"
              "background.y: 173\n"
              "background.cb: 42\n"
              "background.cr: 26\n"
              "note: 0 255 0 is held by the device as 0 255 1\n");
    // 100 150 200 survives the rounding unchanged, so there must be no note.
    const std::string unchanged =
        FormatBackgroundSet(device::BackgroundMode::FollowChromaKey, {100, 150, 200});
    EXPECT_NE(unchanged.find("background.r: 100\nbackground.g: 150\nbackground.b: 200\n"), std::string::npos);
    EXPECT_EQ(unchanged.find("note:"), std::string::npos) << unchanged;
}

TEST(CtlHelp, TellsHowLongEachCommandTakes) {
    // Each row gives the shortest time a command can take. Get without a block reads all three, 3
    // x 500 = 1500 ms. Save's 2500 equals the 1000 of a status plus those 1500. A dry-run load
    // costs 0, like help and version.
    const struct {
        Action action;
        std::optional<device::SettingsBlock> block;
        bool dryRun;
        long long ms;
    } cases[] = {
        {Action::Status, std::nullopt, false, 1000},
        {Action::Detect, std::nullopt, false, 1000},
        {Action::Get, device::SettingsBlock::ChromaKey, false, 500},
        {Action::Get, device::SettingsBlock::Background, false, 500},
        {Action::Get, std::nullopt, false, 1500},
        {Action::SetChroma, std::nullopt, false, 1500},
        {Action::SetButton, std::nullopt, false, 1500},
        {Action::SetBackground, std::nullopt, false, 1500},
        {Action::Save, std::nullopt, false, 2500},
        {Action::Load, std::nullopt, false, 2500},
        {Action::Load, std::nullopt, true, 0},
        {Action::Help, std::nullopt, false, 0},
        {Action::Version, std::nullopt, false, 0},
    };
    for (const auto& c : cases) {
        Command command;
        command.action = c.action;
        command.block = c.block;
        command.dryRun = c.dryRun;
        EXPECT_EQ(LeastDuration(command).count(), c.ms) << static_cast<int>(c.action);
    }

    const std::string help = HelpText();
    for (const std::string_view line :
         {usage::kStatus, usage::kDetect, usage::kGet, usage::kSetChroma, usage::kSetButton,
          usage::kSetBackground, usage::kSave, usage::kLoad, usage::kHelp}) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    // Several of these strings include column padding or a line break, so rewrapping or realigning
    // the help text means changing them as well.
    for (const char* said :
         {"qrt48ctl status                                   at least 1 s\n",
          "One block takes at least 0.5 s", "all reads the three one after another, at least 1.5 s",
          "qrt48ctl save FILE                                at least 2.5 s\n", "waits 500 ms", "1000 ms",
          "2 a usage error\nor a bad settings file", "4 the output could not be written",
          "in decimal or as 0x hex (0xff)", "set, save and load read the firmware version first",
          "qrt48ctl detect                                   at least 1 s a device\n",
          "--device N, before or after the command", "1 to 256",
          "--rect and --keep take whole numbers of pixels by the same rule, from 0 to\n2147483647;",
          "(get ALL, set button Loopback)"}) {
        EXPECT_NE(help.find(said), std::string::npos) << said;
    }
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // getline drops the newline, so a line may hold exactly 80 bytes of text.
        EXPECT_LE(line.size(), 80u) << line;
    }
    // Only the start is fixed, which lets the version number change freely.
    EXPECT_EQ(VersionText().rfind("qrt48ctl ", 0), 0u);
}

TEST(CtlHelp, HelpOfOneCommandIsItsPartOfTheWhole) {
    const std::string whole = HelpText();
    // The first usage line of a row must open that command's help; "set" is the one row with
    // three, and all three must be present.
    const struct {
        const char* command;
        std::vector<std::string_view> usageLines;
    } cases[] = {
        {"status", {usage::kStatus}}, {"detect", {usage::kDetect}},
        {"get", {usage::kGet}},       {"set", {usage::kSetChroma, usage::kSetButton, usage::kSetBackground}},
        {"save", {usage::kSave}},     {"load", {usage::kLoad}},
        {"key", {usage::kKey}},       {"fit", {usage::kFit}},
        {"help", {usage::kHelp}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string part = CommandHelpText(c.command);
        EXPECT_EQ(part.rfind("  " + std::string(c.usageLines.front()), 0), 0u) << part;
        for (const std::string_view line : c.usageLines) {
            EXPECT_NE(part.find(line), std::string::npos) << line;
        }
        // Its lines are the whole text's, then where the rest is told.
        const std::size_t note = part.find("\nqrt48ctl --help tells");
        ASSERT_NE(note, std::string::npos) << part;
        // The part before the note has to occur in the whole help as one unbroken run, so the two
        // texts cannot drift apart in wording or line breaks.
        EXPECT_NE(whole.find(part.substr(0, note)), std::string::npos) << part;
        EXPECT_EQ(part.find("Exit codes"), std::string::npos) << part;
        std::istringstream lines(part);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
    EXPECT_EQ(CommandHelpText("set").find("qrt48ctl get"), std::string::npos);
}

TEST(Utf8, EncodesEveryCharacterAndReplacesWhatIsNone) {
    EXPECT_EQ(settings::ToUtf8(L"abc"), "abc");
    EXPECT_EQ(settings::ToUtf8(L"sc\u00e8ne"), "sc\xC3\xA8ne");
    EXPECT_EQ(settings::ToUtf8(L"\u20ac"), "\xE2\x82\xAC");
    EXPECT_EQ(settings::ToUtf8(L"\U0001F3A5"), "\xF0\x9F\x8E\xA5");  // a surrogate pair on Windows
    // A high surrogate with no low one after it becomes U+FFFD (EF BF BD), and the x behind it
    // must not be swallowed. The unit is built with a cast because a universal character name may
    // not name a surrogate.
    EXPECT_EQ(settings::ToUtf8(std::wstring(1, wchar_t(0xD800)) + L"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(settings::ToUtf8(std::wstring(1, wchar_t(0xDC00))), "\xEF\xBF\xBD");
    // 0x110000 is one past the last Unicode code point and fits only a 32-bit wchar_t, so the
    // check is left out where wchar_t has 16 bits.
    if constexpr (sizeof(wchar_t) == 4) {
        EXPECT_EQ(settings::ToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
    }
}

}  // namespace
}  // namespace cli
