#include "settings/DeviceIdentity.h"

#include <cstring>

namespace settings {
namespace {

constexpr std::size_t kDroppedPrefix = 8;
constexpr std::size_t kDroppedAfterIdentity = 58;
constexpr std::size_t kCharSize = 2;  // one UTF-16 unit in the record

// ASCII only, as the runtime upper-cases in the "C" locale the program runs
// in. A full Unicode mapping would also let lookalikes through: the dotless
// i (U+0131) upper-cases to the ASCII 'I' that the identity contains.
wchar_t ToUpperAscii(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

std::uint32_t ReadU32(const unsigned char* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint16_t ReadU16(const unsigned char* p) {
    std::uint16_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The identity, in either letter case, right after the dropped prefix.
bool IdentityAfterPrefix(std::wstring_view rest) {
    if (rest.size() < device::kDevicePathIdentity.size()) {
        return false;
    }
    for (std::size_t i = 0; i < device::kDevicePathIdentity.size(); ++i) {
        if (ToUpperAscii(rest[i]) != device::kDevicePathIdentity[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsQrt48DevicePath(std::wstring_view path) {
    if (path.size() < kDroppedPrefix) {
        return false;
    }
    const std::wstring_view rest = path.substr(kDroppedPrefix);
    // What remains after the deletion is the first identity-length characters
    // followed by whatever lies beyond the 58 deleted ones; it can only equal
    // the identity when nothing lies beyond them.
    if (rest.size() > device::kDevicePathIdentity.size() + kDroppedAfterIdentity) {
        return false;
    }
    return IdentityAfterPrefix(rest);
}

bool IsQrt48CameraPath(std::wstring_view path) {
    return path.size() >= kDroppedPrefix && IdentityAfterPrefix(path.substr(kDroppedPrefix));
}

std::uint32_t RecordSizeField(const void* record) {
    return record == nullptr ? 0 : ReadU32(static_cast<const unsigned char*>(record));
}

std::optional<std::wstring> DeviceInterfacePathFromRecord(const void* record, std::size_t available) {
    if (record == nullptr || available < kRecordHeaderSize) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const unsigned char*>(record);
    const std::uint32_t size = ReadU32(bytes);
    if (size < kRecordHeaderSize || size > available) {
        return std::nullopt;
    }
    if (ReadU32(bytes + 4) != kDeviceTypeInterface) {
        return std::nullopt;
    }
    if (size < kInterfaceNameOffset + kCharSize) {
        return std::nullopt;
    }

    std::wstring path;
    for (std::size_t offset = kInterfaceNameOffset; offset + kCharSize <= size; offset += kCharSize) {
        const std::uint16_t unit = ReadU16(bytes + offset);
        if (unit == 0) {
            return path;
        }
        path.push_back(static_cast<wchar_t>(unit));
    }
    return std::nullopt;  // no terminator within the record
}

bool IsQrt48InterfaceRecord(const void* record, std::size_t available) {
    const std::optional<std::wstring> path = DeviceInterfacePathFromRecord(record, available);
    return path.has_value() && IsQrt48DevicePath(*path);
}

}  // namespace settings
