// The device-change record as the system hands it over: any bytes, of which
// the caller knows `available` to be readable. The record parse must read
// nothing beyond them (AddressSanitizer watches the exact-size buffer) and
// agree with a model of the layout.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "settings/DeviceIdentity.h"

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The layout: size, type, reserved, a 16-byte class, then a UTF-16 path up to
// its terminator, all within the size field, which lies within `available`.
std::optional<std::wstring> Model(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 12) {
        return std::nullopt;
    }
    const std::uint32_t size = U32(bytes, 0);
    if (size < 12 || size > bytes.size() || U32(bytes, 4) != 5) {
        return std::nullopt;
    }
    std::wstring path;
    for (std::size_t at = 28; at + 2 <= size; at += 2) {
        const wchar_t unit = static_cast<wchar_t>(bytes[at] | (bytes[at + 1] << 8));
        if (unit == 0) {
            return path;
        }
        path.push_back(unit);
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly the readable bytes, so that a read past them is a fault.
    const std::vector<std::uint8_t> record(data, data + size);
    const void* at = record.empty() ? nullptr : record.data();

    const std::optional<std::wstring> path = settings::DeviceInterfacePathFromRecord(at, record.size());
    FUZZ_CHECK(path == Model(record));
    FUZZ_CHECK(settings::IsQrt48InterfaceRecord(at, record.size()) ==
               (path && settings::IsQrt48DevicePath(*path)));

    // As the window procedure calls it: the record's own size field as the bound.
    if (record.size() >= 4 && settings::RecordSizeField(at) <= record.size()) {
        const std::uint32_t claimed = settings::RecordSizeField(at);
        const std::vector<std::uint8_t> claimedBytes(record.begin(), record.begin() + claimed);
        FUZZ_CHECK(settings::DeviceInterfacePathFromRecord(at, claimed) == Model(claimedBytes));
    }
    return 0;
}
