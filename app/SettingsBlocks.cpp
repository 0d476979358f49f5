/*
 * Translates the three settings blocks between register bytes, named values and mode names, in
 * functions that keep no state. Bytes and mode values outside the known ones fall back to a
 * default mode, while an unknown name gives nullopt, so a caller can tell a misspelt name from a
 * real choice.
 */
#include "app/SettingsBlocks.h"

namespace app {
namespace {

constexpr std::string_view kNormal = "normal";
constexpr std::string_view kLoopback = "loopback";
constexpr std::string_view kFollow = "follow";
constexpr std::string_view kAlways = "always";

// Wraps instead of clamping: 256 becomes 0 and -1 becomes 255.
std::uint8_t LowByte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

chroma::YCbCr Triple(std::uint8_t y, std::uint8_t cb, std::uint8_t cr) {
    return chroma::YCbCr{y, cb, cr};
}

}  // namespace

std::string_view ButtonModeName(ButtonMode mode) {
    return mode == Loopback ? kLoopback : kNormal;
}

std::string_view BackgroundModeName(BackgroundMode mode) {
    return mode == FollowChromaKey ? kFollow : kAlways;
}

std::optional<ButtonMode> ButtonModeNamed(std::string_view name) {
    if (name == kNormal) {
        return Normal;
    }
    if (name == kLoopback) {
        return Loopback;
    }
    return std::nullopt;
}

std::optional<BackgroundMode> BackgroundModeNamed(std::string_view name) {
    if (name == kFollow) {
        return FollowChromaKey;
    }
    if (name == kAlways) {
        return AlwaysOn;
    }
    return std::nullopt;
}

// Bottom Y, Cb, Cr come first, then the top's. ChromaKeyRegister writes the same order, so the two
// must change together. Neither checks that bottom lies below top.
ChromaKeyBounds ChromaKeyFromRegister(const ChromaKeyRange& bytes) {
    return ChromaKeyBounds{Triple(bytes[0], bytes[1], bytes[2]), Triple(bytes[3], bytes[4], bytes[5])};
}

ButtonMode ButtonModeFromRegister(std::uint8_t byte) {
    return byte == Loopback ? Loopback : Normal;
}

BackgroundColour BackgroundFromRegister(const BackgroundSettings& bytes) {
    return BackgroundColour{bytes[0] == FollowChromaKey ? FollowChromaKey : AlwaysOn,
                            Triple(bytes[1], bytes[2], bytes[3])};
}

ChromaKeyRange ChromaKeyRegister(const ChromaKeyBounds& bounds) {
    return ChromaKeyRange{LowByte(bounds.bottom.y), LowByte(bounds.bottom.cb), LowByte(bounds.bottom.cr),
                          LowByte(bounds.top.y),    LowByte(bounds.top.cb),    LowByte(bounds.top.cr)};
}

std::uint8_t ButtonModeRegister(ButtonMode mode) {
    return mode == Loopback ? Loopback : Normal;
}

BackgroundSettings BackgroundRegister(const BackgroundColour& background) {
    // A mode outside the enum is sent as AlwaysOn, the same fallback BackgroundFromRegister uses.
    const std::uint8_t mode = background.mode == FollowChromaKey ? FollowChromaKey : AlwaysOn;
    return BackgroundSettings{mode, LowByte(background.sent.y), LowByte(background.sent.cb),
                              LowByte(background.sent.cr)};
}

// The typed R, G, B are not kept, so ShownRgb can only work back from the rounded Y, Cb, Cr.
BackgroundColour BackgroundFromTypedRgb(BackgroundMode mode, chroma::Rgb typed) {
    return BackgroundColour{mode, chroma::RgbToYCbCr(typed.r, typed.g, typed.b)};
}

chroma::Rgb ShownRgb(const BackgroundColour& background) {
    return chroma::YCbCrToRgb(background.sent.y, background.sent.cb, background.sent.cr);
}

// Same conversions as BackgroundFromTypedRgb followed by ShownRgb, for callers that have no mode.
chroma::Rgb HeldRgb(chroma::Rgb typed) {
    const chroma::YCbCr sent = chroma::RgbToYCbCr(typed.r, typed.g, typed.b);
    return chroma::YCbCrToRgb(sent.y, sent.cb, sent.cr);
}

}  // namespace app
