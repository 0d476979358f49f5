// What qrt48ctl is told to do, as its command line reads: each command's
// usage line, the command with all its values, and a reading's outcome.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/portable/CtlKeyCommand.h"
#include "device/portable/HandleListLayout.h"
#include "settings/SettingsBlocks.h"

namespace cli {

// The usage line of each command, for the help text and the usage errors.
namespace usage {
inline constexpr std::string_view kStatus = "qrt48ctl status";
inline constexpr std::string_view kDetect = "qrt48ctl detect";
inline constexpr std::string_view kGet = "qrt48ctl get chroma|button|background|all [--json]";
inline constexpr std::string_view kSetChroma = "qrt48ctl set chroma BY BCB BCR TY TCB TCR";
inline constexpr std::string_view kSetButton = "qrt48ctl set button normal|loopback";
inline constexpr std::string_view kSetBackground = "qrt48ctl set background follow|always R G B";
inline constexpr std::string_view kSave = "qrt48ctl save FILE";
inline constexpr std::string_view kLoad = "qrt48ctl load FILE [--dry-run]";
inline constexpr std::string_view kHelp = "qrt48ctl help [COMMAND] | --version";
// The option of every command, before or after its name.
inline constexpr std::string_view kDevice = "qrt48ctl [--device N] COMMAND ...";
}  // namespace usage

// The most devices --device can choose from: as many as a search's list holds.
inline constexpr int kMostDevices = static_cast<int>(device::kMaxListHandles);

enum class Action {
    Status,
    Detect,
    Get,
    SetChroma,
    SetButton,
    SetBackground,
    Save,
    Load,
    Key,
    Fit,
    Cameras,
    Help,
    Version
};

struct Command {
    Action action = Action::Help;
    std::optional<device::SettingsBlock> block;  // get: the block read, or none for all
    bool json = false;                           // get, key, fit and cameras --json
    settings::ChromaKeyBounds chromaKey{};       // set chroma: Bottom, then Top, each 0 to 255
    device::ButtonMode buttonMode = device::ButtonMode::Normal;                       // set button
    device::BackgroundMode backgroundMode = device::BackgroundMode::FollowChromaKey;  // set background
    settings::Rgb backgroundRgb{};  // set background: R, G, B as typed, each 0 to 255
    std::wstring file;              // save, load
    bool dryRun = false;            // load --dry-run
    KeyCommand key;                 // key, fit
    int device = 1;                 // --device N: the device's number, from 1, as detect lists them
    std::string helpTopic;          // help COMMAND, COMMAND --help: the command's name; empty: all

    bool operator==(const Command&) const = default;
};

struct ArgumentsResult {
    std::optional<Command> command;  // set when the command line is valid
    std::string usageError;          // otherwise what is wrong and what to type instead (UTF-8)
};

}  // namespace cli
