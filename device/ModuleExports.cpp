#include "device/ModuleExports.h"

#include <cstdint>
#include <cstring>

namespace device {
namespace {

// More names than any library of its kind has: the rest of a table that
// claims more is not read.
constexpr DWORD kMaxNames = 65536;

}  // namespace

std::vector<std::string> ExportedNames(HMODULE module) {
    std::vector<std::string> names;
    if (module == nullptr) {
        return names;
    }
    // The loader has checked the headers of a module it loaded; what they
    // point to is checked against the image's size here.
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) {
        return names;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT) {
        return names;
    }
    const std::uint64_t imageSize = nt->OptionalHeader.SizeOfImage;
    const auto inside = [imageSize](std::uint64_t rva, std::uint64_t size) {
        return rva <= imageSize && size <= imageSize - rva;
    };
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0 || !inside(directory.VirtualAddress, sizeof(IMAGE_EXPORT_DIRECTORY))) {
        return names;
    }
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const DWORD count = exports->NumberOfNames < kMaxNames ? exports->NumberOfNames : kMaxNames;
    if (!inside(exports->AddressOfNames, std::uint64_t{count} * sizeof(DWORD))) {
        return names;
    }
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < count; ++i) {
        if (!inside(nameRvas[i], 1)) {
            break;
        }
        const char* name = reinterpret_cast<const char*>(base + nameRvas[i]);
        const std::size_t room = static_cast<std::size_t>(imageSize - nameRvas[i]);
        const std::size_t length = strnlen(name, room);
        if (length == room) {
            break;  // no terminator inside the image
        }
        names.emplace_back(name, length);
    }
    return names;
}

}  // namespace device
