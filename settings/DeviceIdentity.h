// Recognising the QRT48-LMX7 in the device-change notifications of the system.
// Kept free of Windows headers so that it can be tested and fuzzed on any host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/portable/UsbIdentity.h"

namespace settings {

// True when a device interface path names the QRT48-LMX7. The first 8
// characters (the "\\?\USB#" prefix) are dropped unexamined, the 58 characters
// after the next 17 are dropped, and the rest, upper-cased, must be exactly
// the identity text. So the usual path of the device, up to 83 characters
// ("\\?\USB#" + identity + "#" + an instance of at most 18 characters + "#" +
// the 38-character interface class in braces), matches in either letter case,
// and any longer path does not.
bool IsQrt48DevicePath(std::wstring_view path);

// True when a camera's device path (DirectShow's DevicePath) is the
// QRT48-LMX7's video: as IsQrt48DevicePath, the first 8 characters dropped
// unexamined and the next 17, upper-cased, exactly the identity, but of any
// length. A video interface's path runs longer than the bound above allows:
// \\?\usb#vid_3e1f&pid_6c2b&mi_00#7&1b2c3d4e&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c90a3063}\global
// carries the interface number and the reference string besides.
bool IsQrt48CameraPath(std::wstring_view path);

// The layout of a device-change record as the system delivers it: a 32-bit
// size of the whole record, a 32-bit device type and 32 reserved bits; for a
// device interface (type 5) a 16-byte interface class GUID follows and then
// the zero-terminated UTF-16 device path.
inline constexpr std::uint32_t kDeviceTypeInterface = 5;
inline constexpr std::size_t kRecordHeaderSize = 12;
inline constexpr std::size_t kInterfaceNameOffset = kRecordHeaderSize + 16;

// Reads the size field of a record; 0 for a null record. The caller must know
// that at least the 32-bit size field is readable.
std::uint32_t RecordSizeField(const void* record);

// The device path of a device interface record, or nothing when the record is
// not one or is malformed: a null record, a size field below the header or
// above `available`, another device type, no room for the interface class and
// one character, or no terminating zero within the size. The record may be
// unaligned, and nothing at or beyond min(size field, available) is read.
//
// `available` is the number of bytes the caller knows to be readable. The
// system passes the record to WM_DEVICECHANGE without a length, so a window
// procedure first checks that the record is non-null (its header is then
// readable), and passes the record's own size field:
//
//     const void* record = reinterpret_cast<const void*>(lParam);
//     auto path = DeviceInterfacePathFromRecord(record, RecordSizeField(record));
//
// Each UTF-16 unit becomes one wchar_t: on Windows the path is returned as it
// is; on hosts with a 32-bit wchar_t surrogate pairs stay unpaired, which is of
// no consequence for device paths, which are ASCII.
std::optional<std::wstring> DeviceInterfacePathFromRecord(const void* record, std::size_t available);

// Both of the above: the record is a device interface record whose path names
// the QRT48-LMX7.
bool IsQrt48InterfaceRecord(const void* record, std::size_t available);

}  // namespace settings
