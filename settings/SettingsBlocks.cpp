#include "settings/SettingsBlocks.h"

namespace settings {
namespace {

constexpr std::string_view kNormal = "normal";
constexpr std::string_view kLoopback = "loopback";
constexpr std::string_view kFollow = "follow";
constexpr std::string_view kAlways = "always";

std::uint8_t LowByte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

YCbCr Triple(std::uint8_t y, std::uint8_t cb, std::uint8_t cr) {
    return YCbCr{y, cb, cr};
}

}  // namespace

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

ChromaKeyBounds ChromaKeyFromRegister(const device::ChromaKeyRange& bytes) {
    return ChromaKeyBounds{Triple(bytes[0], bytes[1], bytes[2]), Triple(bytes[3], bytes[4], bytes[5])};
}

device::ButtonMode ButtonModeFromRegister(std::uint8_t byte) {
    return static_cast<device::ButtonMode>(byte);
}

BackgroundColour BackgroundFromRegister(const device::BackgroundSettings& bytes) {
    return BackgroundColour{static_cast<device::BackgroundMode>(bytes[0]),
                            Triple(bytes[1], bytes[2], bytes[3])};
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

BackgroundColour BackgroundFromTypedRgb(device::BackgroundMode mode, Rgb typed) {
    return BackgroundColour{mode, RgbToYCbCr(typed.r, typed.g, typed.b)};
}

Rgb ShownRgb(const BackgroundColour& background) {
    return YCbCrToRgb(background.sent.y, background.sent.cb, background.sent.cr);
}

Rgb HeldRgb(Rgb typed) {
    const YCbCr sent = RgbToYCbCr(typed.r, typed.g, typed.b);
    return YCbCrToRgb(sent.y, sent.cb, sent.cr);
}

}  // namespace settings
