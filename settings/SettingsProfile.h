// The settings file ("profile"): the device's three settings blocks and the
// firmware version they were read from, as a small JSON document:
//
//   {
//     "format_version": 1,
//     "firmware": 10,
//     "chroma": {"bottom": {"y": 16, "cb": 128, "cr": 128},
//                "top": {"y": 235, "cb": 240, "cr": 240}},
//     "button": {"mode": "normal"},
//     "background": {"mode": "follow", "r": 0, "g": 0, "b": 0, "y": 16, "cb": 128, "cr": 128}
//   }
//
// Every number is a whole number from 0 to 255. The background's y, cb, cr are
// what the device is sent; r, g, b are the colour they stand for and must agree
// with them, so that a hand edit of r, g, b alone is refused instead of being
// silently lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/Profile.h"
#include "settings/SettingsBlocks.h"
#include "settings/WideToUtf8.h"

namespace settings {

// The profile of what the device's registers hold, read as the pages read
// them but with each mode byte kept as it is.
SettingsProfile ProfileFromRegisters(std::uint8_t firmware, const device::SettingsRegisters& registers);

// What a load writes: each block as the pages' Set would send it, each mode
// byte as the file gives it.
device::SettingsRegisters RegistersOf(const SettingsProfile& profile);

// The file's text: UTF-8, two-space indents, one value a line, ending in a
// line feed.
std::string ProfileText(const SettingsProfile& profile);

// Checks the whole text before anything of it is used: its size, JSON syntax,
// the format version, every value present, of its type and in its range, no
// key unknown or given twice, and background r, g, b agreeing with y, cb, cr.
// Never throws for any input.
ProfileReadResult ReadProfile(std::string_view text);

// The settings file at `path` read whole and checked, as Load settings and
// qrt48ctl load take it; a file that cannot be read gives why, to follow its
// name. This layer has no Windows headers, so the caller gives the reading:
// `readWhole(path, limit)` is fw::ReadWholeFile, whose result has the bytes
// and a failure that says whether and why the read failed.
template <typename ReadWhole>
ProfileReadResult ReadProfileFile(const std::wstring& path, ReadWhole readWhole) {
    const auto file = readWhole(path, kMaxProfileBytes);
    if (file.failure.Failed()) {
        ProfileReadResult read;
        read.error.message = ToUtf8(file.failure.Description());
        return read;
    }
    return ReadProfile(file.bytes);
}

}  // namespace settings
