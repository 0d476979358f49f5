// The device-path identity check against the literal steps of the rule:
// delete the first 8 characters, delete the 58 after the next 17, upper-case
// (ASCII) and compare with the identity text.
#include <algorithm>
#include <string>

#include "FuzzInput.h"
#include "settings/DeviceIdentity.h"

namespace {

bool Model(std::wstring path) {
    path.erase(0, std::min<std::size_t>(8, path.size()));
    if (path.size() > 17) {
        path.erase(17, std::min<std::size_t>(58, path.size() - 17));
    }
    for (wchar_t& c : path) {
        if (c >= L'a' && c <= L'z') {
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
    }
    return path == L"VID_3E1F&PID_6C2B";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring path = fuzz::Utf16Units(data, size);
    FUZZ_CHECK(settings::IsQrt48DevicePath(path) == Model(path));
    return 0;
}
