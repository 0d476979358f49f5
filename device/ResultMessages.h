// What the device sessions and the pages write into the Result box, and the
// caption of the one warning the sessions show: each written here once, for
// the program and its tests.
#pragma once

namespace device {

inline constexpr wchar_t kDeviceNotFoundText[] = L"Device not found";
// The firmware read's and the button mode read's louder form.
inline constexpr wchar_t kDeviceNotFoundLoudText[] = L"Device not found!!";
inline constexpr wchar_t kConnectedText[] = L"Connected";
inline constexpr wchar_t kReadOkText[] = L"Read ok";
inline constexpr wchar_t kWriteOkText[] = L"Write ok";
inline constexpr wchar_t kReadFailedText[] = L"Read failed";
inline constexpr wchar_t kWriteFailedText[] = L"Write failed";

// The warning's caption is spelled so on purpose: the tool has always titled
// its "Device not found!!" box this way, and users know it by it.
inline constexpr wchar_t kWarningCaption[] = L"Warring";

}  // namespace device
