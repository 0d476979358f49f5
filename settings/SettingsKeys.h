// The names of the settings' values in JSON, as the settings file and
// qrt48ctl's output both write them (SettingsJson.h shows the shape).
#pragma once

namespace settings::keys {

inline constexpr char kFormatVersion[] = "format_version";
// qrt48ctl's JSON documents (get, key, fit) carry this in its place: they are
// not settings files.
inline constexpr char kOutputVersion[] = "output_version";
inline constexpr char kFirmware[] = "firmware";
inline constexpr char kChroma[] = "chroma";
inline constexpr char kButton[] = "button";
inline constexpr char kBackground[] = "background";
inline constexpr char kBottom[] = "bottom";
inline constexpr char kTop[] = "top";
inline constexpr char kMode[] = "mode";
inline constexpr char kY[] = "y";
inline constexpr char kCb[] = "cb";
inline constexpr char kCr[] = "cr";
inline constexpr char kR[] = "r";
inline constexpr char kG[] = "g";
inline constexpr char kB[] = "b";

}  // namespace settings::keys
