/*
 * Converts the settings blocks between register bytes, named values and the words used in files
 * and messages. Reading registers keeps mode bytes exactly, so that writing the block again gives
 * the same bytes; the functions for showing a mode reduce it to one of two choices instead. Block
 * names come from one table, and mode names from a pair of lookups for each mode type, which must
 * mirror each other. Colours typed as RGB are held only as YCbCr, and every RGB given back is
 * computed from that.
 */
#include "settings/SettingsBlocks.h"

#include <array>
#include <vector>

#include "settings/SettingsKeys.h"

namespace settings {
namespace {

constexpr std::string_view kNormal = "normal";
constexpr std::string_view kLoopback = "loopback";
constexpr std::string_view kFollow = "follow";
constexpr std::string_view kAlways = "always";

// Wraps instead of clamping: 300 becomes 44 and -1 becomes 255. Values from 0 to 255 pass
// unchanged.
std::uint8_t LowByte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

YCbCr Triple(std::uint8_t y, std::uint8_t cb, std::uint8_t cr) {
    return YCbCr{y, cb, cr};
}

// One row per block: key is what files and command lines use, words is what messages say.
struct BlockName {
    device::SettingsBlock block;
    std::string_view key;
    std::string_view words;
};
// The order of the rows is the order in which BlockKeyChoices() lists the keys.
constexpr std::array<BlockName, 3> kBlockNames{{
    {device::SettingsBlock::ChromaKey, keys::kChroma, "chroma key"},
    {device::SettingsBlock::ButtonMode, keys::kButton, "button"},
    {device::SettingsBlock::Background, keys::kBackground, "background colour"},
}};

// Returns a reference into the constant table, so the views taken from a row stay valid for the
// whole run.
const BlockName& NameOf(device::SettingsBlock block) {
    for (const BlockName& name : kBlockNames) {
        if (name.block == block) {
            return name;
        }
    }
    return kBlockNames[0];  // every block has its row
}

// Asks the name lookup for modes 0 and 1 and dereferences the results untested, so both values
// must keep a name in any mode type used here.
template <class Mode>
std::string Choices(std::optional<std::string_view> (*name)(Mode), std::string_view quote) {
    const auto quoted = [&](Mode mode) {
        return std::string(quote) + std::string(*name(mode)) + std::string(quote);
    };
    return quoted(static_cast<Mode>(0)) + " or " + quoted(static_cast<Mode>(1));
}

}  // namespace

std::string_view BlockKey(device::SettingsBlock block) {
    return NameOf(block).key;
}

std::string_view BlockWords(device::SettingsBlock block) {
    return NameOf(block).words;
}

std::optional<device::SettingsBlock> BlockOfKey(std::string_view key) {
    for (const BlockName& name : kBlockNames) {
        if (name.key == key) {
            return name.block;
        }
    }
    return std::nullopt;
}

std::string BlockKeyChoices(std::string_view also) {
    std::vector<std::string_view> choices;
    for (const BlockName& name : kBlockNames) {
        choices.push_back(name.key);
    }
    if (!also.empty()) {
        choices.push_back(also);
    }
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The first key gets no separator and the last gets "or". With "all" added, background is
        // no longer last and gets a comma: "chroma, button, background or all".
        text += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + std::string(choices[i]);
    }
    return text;
}

// Keeps the order given and repeats a block that is given twice.
std::string BlockList(std::span<const device::SettingsBlock> blocks,
                      std::string_view (*name)(device::SettingsBlock)) {
    std::string list;
    for (const device::SettingsBlock block : blocks) {
        list += (list.empty() ? "" : ", ") + std::string(name(block));
    }
    return list;
}

std::string ButtonModeChoices(std::string_view quote) {
    return Choices(ButtonModeName, quote);
}

std::string BackgroundModeChoices(std::string_view quote) {
    return Choices(BackgroundModeName, quote);
}

// The switch has no default: a byte such as 7, kept from a register, falls out of it and has no
// name. The settings file check relies on this to tell which modes may be written as numbers.
std::optional<std::string_view> ButtonModeName(device::ButtonMode mode) {
    switch (mode) {
        case device::ButtonMode::Normal:
            return kNormal;
        case device::ButtonMode::Loopback:
            return kLoopback;
    }
    return std::nullopt;
}

std::optional<std::string_view> BackgroundModeName(device::BackgroundMode mode) {
    switch (mode) {
        case device::BackgroundMode::FollowChromaKey:
            return kFollow;
        case device::BackgroundMode::AlwaysOn:
            return kAlways;
    }
    return std::nullopt;
}

// The inverse of ButtonModeName(). Both use the same constants, so a name that is written can be
// read back.
std::optional<device::ButtonMode> ButtonModeNamed(std::string_view name) {
    if (name == kNormal) {
        return device::ButtonMode::Normal;
    }
    if (name == kLoopback) {
        return device::ButtonMode::Loopback;
    }
    return std::nullopt;
}

std::optional<device::BackgroundMode> BackgroundModeNamed(std::string_view name) {
    if (name == kFollow) {
        return device::BackgroundMode::FollowChromaKey;
    }
    if (name == kAlways) {
        return device::BackgroundMode::AlwaysOn;
    }
    return std::nullopt;
}

// The record holds bottom y, cb, cr and then top y, cb, cr. ChromaKeyRegister() must write the
// same order, or a saved range would come back mixed up.
ChromaKeyBounds ChromaKeyFromRegister(const device::ChromaKeyRange& bytes) {
    return ChromaKeyBounds{Triple(bytes[0], bytes[1], bytes[2]), Triple(bytes[3], bytes[4], bytes[5])};
}

device::ButtonMode ButtonModeFromRegister(std::uint8_t byte) {
    return static_cast<device::ButtonMode>(byte);
}

// The mode byte comes first, then y, cb, cr; BackgroundRegister() mirrors this order.
BackgroundColour BackgroundFromRegister(const device::BackgroundSettings& bytes) {
    return BackgroundColour{static_cast<device::BackgroundMode>(bytes[0]),
                            Triple(bytes[1], bytes[2], bytes[3])};
}

// For display only: writing this result back would turn a byte such as 7 into Normal. A negative
// value also shows as Normal.
device::ButtonMode ButtonModeShown(int byte) {
    return byte == device::ButtonMode::Loopback ? device::ButtonMode::Loopback : device::ButtonMode::Normal;
}

// Falls back the opposite way from the button: everything but 0, negative values included, shows
// as AlwaysOn.
device::BackgroundMode BackgroundModeShown(int byte) {
    return byte == device::BackgroundMode::FollowChromaKey ? device::BackgroundMode::FollowChromaKey
                                                           : device::BackgroundMode::AlwaysOn;
}

device::ChromaKeyRange ChromaKeyRegister(const ChromaKeyBounds& bounds) {
    return device::ChromaKeyRange{LowByte(bounds.bottom.y),  LowByte(bounds.bottom.cb),
                                  LowByte(bounds.bottom.cr), LowByte(bounds.top.y),
                                  LowByte(bounds.top.cb),    LowByte(bounds.top.cr)};
}

std::uint8_t ButtonModeRegister(device::ButtonMode mode) {
    return mode;
}

device::BackgroundSettings BackgroundRegister(const BackgroundColour& background) {
    return device::BackgroundSettings{background.mode, LowByte(background.sent.y),
                                      LowByte(background.sent.cb), LowByte(background.sent.cr)};
}

// The typed colour itself is not kept, so ShownRgb() of the result may differ from it slightly.
BackgroundColour BackgroundFromTypedRgb(device::BackgroundMode mode, Rgb typed) {
    return BackgroundColour{mode, RgbToYCbCr(typed.r, typed.g, typed.b)};
}

Rgb ShownRgb(const BackgroundColour& background) {
    return YCbCrToRgb(background.sent.y, background.sent.cb, background.sent.cr);
}

// Gives the same colour as ShownRgb() of BackgroundFromTypedRgb(), for which the mode makes no
// difference; the two ways must stay in step.
Rgb HeldRgb(Rgb typed) {
    const YCbCr sent = RgbToYCbCr(typed.r, typed.g, typed.b);
    return YCbCrToRgb(sent.y, sent.cb, sent.cr);
}

}  // namespace settings
