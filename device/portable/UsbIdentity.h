// The QRT48-LMX7 on USB, vendor 3E1F and product 6C2B, in each form the
// program meets it. The tool and the emulated device both take these.
#pragma once

#include <string_view>

namespace device {

// What the UVC library's device search is given, in the letter case it has
// always been given.
inline constexpr char kUvcVendorIdText[] = "3E1F";
inline constexpr char kUvcProductIdText[] = "6c2b";
// The same as UTF-16 texts, for a library that declares them wchar_t.
inline constexpr wchar_t kUvcVendorIdWide[] = L"3E1F";
inline constexpr wchar_t kUvcProductIdWide[] = L"6c2b";

// What a device interface path of the device carries, e.g.
// \\?\USB#VID_3E1F&PID_6C2B#5&2f1e3d4c&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}
inline constexpr std::wstring_view kDevicePathIdentity = L"VID_3E1F&PID_6C2B";

}  // namespace device
