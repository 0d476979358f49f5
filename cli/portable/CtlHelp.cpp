/*
 * Builds the texts for help and for the version, and works out the least time that a command
 * spends waiting for the device. Durations and several limits are put in from shared constants,
 * and the usage lines are the same ones that refusals show, so a change to one of these shows in
 * the help by itself. LeastDuration turns a Command into a sum of waits, small helpers put that
 * into words, and Sections joins it with the descriptions, one text for each command. The full
 * help strings all sections together between general notes; the help of one command picks its part
 * from the same list.
 */
#include "cli/portable/CtlHelp.h"

#include <vector>

#include "cli/portable/ArgumentRules.h"
#include "res/ProductVersion.h"

namespace cli {
namespace {

std::chrono::milliseconds Sessions(int count) {
    return count * kSessionWait;
}

// "0.5 s", "1 s", "2.5 s".
std::string Seconds(std::chrono::milliseconds duration) {
    // Whole tenths, cut off and not rounded: 2500 ms gives 25 and "2.5 s", 1000 ms gives 10 and "1
    // s" without a point, and 1290 ms gives 12 and "1.2 s".
    const long long tenths = duration.count() / 100;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        text += std::to_string(tenths % 10);
    }
    return text + " s";
}

// Asks LeastDuration through a Command that holds just the action and the block. For Get, leaving
// the block out means all three, while any block at all means one session.
std::string AtLeast(Action action, std::optional<device::SettingsBlock> block = std::nullopt) {
    Command command;
    command.action = action;
    command.block = block;
    return "at least " + Seconds(LeastDuration(command));
}

// What fit --set takes.
std::string AtLeastSet() {
    Command command;
    command.action = Action::Fit;
    // Without this, LeastDuration takes the fit as one that needs no device and gives zero.
    command.key.set = true;
    return "at least " + Seconds(LeastDuration(command));
}

// A usage line with its least duration at the right.
std::string Line(std::string_view usageLine, const std::string& duration) {
    constexpr std::size_t kDurationColumn = 52;
    std::string line = "  " + std::string(usageLine);
    // The status line is 17 characters long with its indent, so 35 blanks bring the duration to
    // column 52. A line of 51 or more gets a single blank instead and pushes its duration to the
    // right; the test also keeps the unsigned subtraction from wrapping round.
    line += line.size() + 1 < kDurationColumn ? std::string(kDurationColumn - line.size(), ' ')
                                              : std::string(" ");
    return line + duration + "\n";
}

}  // namespace

// Adds up only the fixed waits, not the transfers or the work on files and pictures, which is why
// the texts say "at least". When a command gains or loses a session, its case here has to change
// too, or the help gives a wrong time.
std::chrono::milliseconds LeastDuration(const Command& command) {
    switch (command.action) {
        case Action::Status:
        case Action::Detect:  // and as long again for each further device
            // This is the time for a single device, so the detect section puts "a device" behind
            // it.
            return kFirmwareReadWait;
        case Action::Get:
            // The block is empty for get all, which takes one session for each of the three
            // blocks.
            return Sessions(command.block ? 1 : 3);
        case Action::SetChroma:
        case Action::SetButton:
        case Action::SetBackground:
            // The firmware version is read first, as it decides whether anything may be written;
            // then one session writes the one block.
            return kFirmwareReadWait + Sessions(1);
        case Action::Save:
            return kFirmwareReadWait + Sessions(3);
        case Action::Load:
            // A dry run stays with the file and opens no session, so it has no wait at all.
            return command.dryRun ? std::chrono::milliseconds(0) : kFirmwareReadWait + Sessions(3);
        case Action::Key:
            // A range given on the command line takes the place of the device's, so there is
            // nothing to read from it.
            return command.key.range ? std::chrono::milliseconds(0) : Sessions(1);
        case Action::Fit:
            return command.key.set ? kFirmwareReadWait + Sessions(1) : std::chrono::milliseconds(0);
        case Action::Cameras:
        case Action::Help:
        case Action::Version:
            break;
    }
    // Reached by the commands without a device wait. The switch has no default, so a compiler can
    // warn when an Action is added without a case.
    return std::chrono::milliseconds(0);
}

namespace {

// The name is a view and must point at text that outlives the section, as the literals in Sections
// do. The text is put together at run time and so is owned.
struct HelpSection {
    std::string_view command;  // the name help COMMAND takes
    std::string text;          // its usage lines, each with what it does
};

// What key and fit say of a camera's frame in the picture's place.
std::string CameraFrameText() {
    // One text for both commands, so that they cannot drift apart. Its line breaks are fixed, so a
    // default with more digits only makes its line longer.
    return "      --camera takes one frame of the camera NAME (its name or device path, as\n"
           "      cameras lists them), or of the QRT48-LMX7's own camera without a name,\n"
           "      after --skip N frames (" +
           std::to_string(kDefaultSkip) +
           " by default), so that its exposure settles;\n"
           "      --save-frame keeps that frame as a PNG file.\n";
}

// The order here is the order in the full help. Each name has to match a topic that the parser
// accepts, since CommandHelpText finds a section by it; a command without a section gets the whole
// help.
std::vector<HelpSection> Sections() {
    std::vector<HelpSection> sections;
    sections.push_back(
        {"status", Line(usage::kStatus, AtLeast(Action::Status)) +
                       "      Whether a device is found, over which transport, its firmware version\n"
                       "      (0x0a or later is needed to change settings), and how many devices\n"
                       "      are found.\n"});
    sections.push_back(
        {"detect", Line(usage::kDetect, AtLeast(Action::Detect) + " a device") +
                       "      Every device found, by its number for --device N, with its transport\n"
                       "      and firmware version. The search is the sessions': over SCSI, and over\n"
                       "      UVC only when SCSI finds none.\n"});
    // Does not use Line, because get has two durations, for one block and for all three, and both
    // are told in the text.
    sections.push_back(
        {"get", "  " + std::string(usage::kGet) +
                    "\n"
                    "      Reads settings and prints one value a line, or with --json one JSON\n"
                    "      object named as in a settings file (no settings file: save makes one).\n"
                    "      One block takes " +
                    AtLeast(Action::Get, device::SettingsBlock::ChromaKey) +
                    ";\n"
                    "      all reads the three one after another, " +
                    AtLeast(Action::Get) + ".\n"});
    // One section with three usage lines, so that help set shows every form of the command.
    sections.push_back(
        {"set", Line(usage::kSetChroma, AtLeast(Action::SetChroma)) +
                    "      The chroma key range: Bottom Y, Cb, Cr, then Top Y, Cb, Cr.\n" +
                    Line(usage::kSetButton, AtLeast(Action::SetButton)) +
                    "      normal: pressing the same button again keeps its input;\n"
                    "      loopback: pressing it again switches to the other input.\n" +
                    Line(usage::kSetBackground, AtLeast(Action::SetBackground)) +
                    "      follow: the colour shows while the chroma key is on, black otherwise;\n"
                    "      always: the colour shows whether the chroma key is on or off.\n"
                    "      R G B become Y, Cb, Cr as in the settings tool; the colour the device then\n"
                    "      holds is shown (0 255 0 is held as 0 255 1).\n"});
    sections.push_back(
        {"save", Line(usage::kSave, AtLeast(Action::Save)) +
                     "      Reads the firmware version and the three blocks into a settings file:\n"
                     "      the backup that load writes back.\n"});
    sections.push_back(
        {"load", Line(usage::kLoad, AtLeast(Action::Load)) +
                     "      Checks the whole file, then writes the three blocks. --dry-run only checks\n"
                     "      the file and shows what would be written, without the device.\n"});
    // The duration stands in the text and not beside the usage line, because it holds only when
    // the range comes from the device.
    sections.push_back(
        {"key", "  " + std::string(usage::kKey) +
                    "\n"
                    "      The share of the picture's pixels that the chroma key keys: the device's\n"
                    "      range (" +
                    AtLeast(Action::Key) +
                    "), or the one given (no device). --mask writes\n"
                    "      the picture as a PNG whose keyed pixels are fully transparent and all\n"
                    "      others opaque.\n" +
                    CameraFrameText()});
    // Here too the duration is in the text, as only --set brings in the device.
    sections.push_back(
        {"fit", "  " + std::string(usage::kFit) +
                    "\n"
                    "      A range fitted to the picture, or to rectangles of it, the backdrop (X Y\n"
                    "      from the top left, W H the size): each of Y, Cb, Cr from its lowest to\n"
                    "      its highest value, the lowest and highest P % left out (1 by default,\n"
                    "      below 50, to 0.01), then widened by M (4 by default). --keep marks the\n"
                    "      subject, which the range keys at most --holes P % of (0.1 by default,\n"
                    "      0 to 100): the faces move in where they key it, and the margin stops\n"
                    "      short of it. Both shares are printed. --set writes it as set chroma\n"
                    "      does (" +
                    AtLeastSet() +
                    ").\n"
                    "      Pictures: PNG, JPEG, BMP, GIF, TIFF, at most 100 megapixels. The stored\n"
                    "      R, G, B is what is keyed; alpha is ignored.\n" +
                    CameraFrameText()});
    sections.push_back(
        {"cameras", "  " + std::string(usage::kCameras) +
                        "\n"
                        "      The cameras of the PC: each one's name and device path, and whether it is\n"
                        "      the QRT48-LMX7's own.\n"});
    sections.push_back(
        {"help", "  " + std::string(usage::kHelp) +
                     "\n"
                     "      This text, or only COMMAND's part of it (also -h, /?, --help, and\n"
                     "      COMMAND --help); the program's version.\n"});
    return sections;
}

}  // namespace

std::string HelpText() {
    // count() gives a bare number, so the "ms" written behind it is right only while both
    // constants are held in milliseconds.
    std::string text =
        "qrt48ctl reads and writes the settings of a QRT48-LMX7 HDMI switcher from the\n"
        "command line, through the same device libraries as the QRT48-LMX7 Settings Tool.\n"
        "\n"
        "Each device session waits " +
        std::to_string(kSessionWait.count()) + " ms after it finds the device (the firmware read\n" +
        std::to_string(kFirmwareReadWait.count()) +
        " ms), and a command runs its sessions one after another, so it takes\n"
        "at least:\n"
        "\n";
    for (const HelpSection& section : Sections()) {
        text += section.text;
    }
    // The device and pixel limits follow their constants. The firmware version, the exit codes and
    // the list of commands that take --json are written out, and must be changed by hand along
    // with the code.
    text +=
        "\n"
        "--device N, before or after the command, chooses the device by its number in\n"
        "detect's list, 1 to " +
        std::to_string(kMostDevices) +
        "; without it, the first, which the settings tool uses.\n"
        "--json may stand before get, key, fit or cameras as well. Commands, blocks,\n"
        "modes and options are taken in any letter case (get ALL, set button Loopback).\n"
        "\n"
        "set, save and load read the firmware version first; below 0x0a (\"FW version\n"
        "is wrong\") set and load send nothing and save writes no file. status and get\n"
        "work with any firmware.\n"
        "fit --set passes the same gate as set. key and fit without --set read no\n"
        "firmware version; key --range and fit without --set need no device at all.\n"
        "\n"
        "Values are whole numbers from 0 to 255, in decimal or as 0x hex (0xff). Any\n"
        "other text (12ab, an empty value, a sign or a space) is refused, and nothing\n"
        "is sent.\n"
        "--rect and --keep take whole numbers of pixels by the same rule, from 0 to\n" +
        std::to_string(kLargestPixelValue) +
        "; --trim and --holes a percentage (1, 0.5).\n"
        "\n"
        "Exit codes: 0 done; 1 no device, or its firmware is below 0x0a; 2 a usage error\n"
        "or a bad settings file; 3 a transfer failed; 4 the output could not be written\n"
        "(a full disk, a closed pipe: what was printed is incomplete, though the device\n"
        "may have been written). Only 0 means the command did all it says.\n"
        "For key and fit, 2 is also a picture that cannot be read, or no camera, no\n"
        "such camera or none that gave a frame (nothing is sent), and 4 also a --mask\n"
        "or --save-frame file that could not be written. cameras exits 2 where the PC\n"
        "has no camera support.\n";
    return text;
}

// The comparison is exact, so the name must come in small letters, as the parser stores it.
std::string CommandHelpText(std::string_view command) {
    std::string text;
    for (const HelpSection& section : Sections()) {
        if (section.command == command) {
            text += section.text;
        }
    }
    // Both an empty topic, from help alone, and a name without a section end here.
    if (text.empty()) {
        return HelpText();
    }
    return text + "\nqrt48ctl --help tells the options of every command, the values and the exit\ncodes.\n";
}

std::string VersionText() {
    // Both macros must expand to string literals, as they are joined to their neighbours at
    // compile time.
    return "qrt48ctl " QRT48_VERSION_TEXT " (" QRT48_PRODUCT_NAME ")\n";
}

}  // namespace cli
