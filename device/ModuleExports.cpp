#include "device/ModuleExports.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace device {
namespace {

// More names than any library of its kind has: the rest of a table that
// claims more is not read.
constexpr DWORD kMaxNames = 65536;

// The export table of a loaded module, each of its parts checked against the
// image's size before it is read. The loader has checked the headers of a
// module it loaded; what they point to is checked here.
class ExportTable {
public:
    explicit ExportTable(HMODULE module) : m_base(reinterpret_cast<const BYTE*>(module)) {
        if (module == nullptr) {
            return;
        }
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(m_base);
        if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) {
            return;
        }
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(m_base + dos->e_lfanew);
        if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
            nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT) {
            return;
        }
        m_imageSize = nt->OptionalHeader.SizeOfImage;
        const IMAGE_DATA_DIRECTORY& directory =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        if (directory.VirtualAddress == 0 ||
            !Inside(directory.VirtualAddress, sizeof(IMAGE_EXPORT_DIRECTORY))) {
            return;
        }
        m_directoryRva = directory.VirtualAddress;
        m_directorySize = directory.Size;
        m_exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(m_base + directory.VirtualAddress);
    }

    bool Read() const { return m_exports != nullptr; }
    const IMAGE_EXPORT_DIRECTORY& Directory() const { return *m_exports; }
    std::uint64_t ImageSize() const { return m_imageSize; }

    bool Inside(std::uint64_t rva, std::uint64_t size) const {
        return rva <= m_imageSize && size <= m_imageSize - rva;
    }
    // A forwarder's address lies within the export directory, where its text is.
    bool InDirectory(std::uint64_t rva) const {
        return rva >= m_directoryRva && rva - m_directoryRva < m_directorySize;
    }
    template <class T>
    const T* At(std::uint64_t rva) const {
        return reinterpret_cast<const T*>(m_base + rva);
    }
    // The text at `rva`, when it ends within the image.
    std::optional<std::string_view> TextAt(std::uint64_t rva) const {
        if (!Inside(rva, 1)) {
            return std::nullopt;
        }
        const char* text = At<char>(rva);
        const std::size_t room = static_cast<std::size_t>(m_imageSize - rva);
        const std::size_t length = strnlen(text, room);
        if (length == room) {
            return std::nullopt;
        }
        return std::string_view(text, length);
    }

private:
    const BYTE* m_base;
    std::uint64_t m_imageSize = 0;
    std::uint64_t m_directoryRva = 0;
    std::uint64_t m_directorySize = 0;
    const IMAGE_EXPORT_DIRECTORY* m_exports = nullptr;
};

std::string Hex(std::uint64_t value) {
    char text[24] = {};
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

ModuleExports ReadModuleExports(HMODULE module) {
    ModuleExports read;
    const ExportTable table(module);
    if (!table.Read()) {
        return read;
    }
    const IMAGE_EXPORT_DIRECTORY& directory = table.Directory();
    const DWORD count = directory.NumberOfNames < kMaxNames ? directory.NumberOfNames : kMaxNames;
    if (!table.Inside(directory.AddressOfNames, std::uint64_t{count} * sizeof(DWORD)) ||
        !table.Inside(directory.AddressOfNameOrdinals, std::uint64_t{count} * sizeof(WORD))) {
        read.skipped.push_back("the export table's list of " + std::to_string(count) +
                               " names, or of their places, lies beyond the image; no name is read");
        return read;
    }
    const auto* nameRvas = table.At<DWORD>(directory.AddressOfNames);
    const auto* indexes = table.At<WORD>(directory.AddressOfNameOrdinals);
    for (DWORD i = 0; i < count; ++i) {
        const std::string entry = "export name " + std::to_string(i + 1) + " of " + std::to_string(count);
        const std::optional<std::string_view> name = table.TextAt(nameRvas[i]);
        if (!name) {
            read.skipped.push_back(entry +
                                   (table.Inside(nameRvas[i], 1)
                                        ? " has no end within the image"
                                        : " lies beyond the image (at " + Hex(nameRvas[i]) +
                                              ", where the image is " + Hex(table.ImageSize()) + " bytes)") +
                                   "; that entry is skipped");
            continue;
        }
        if (indexes[i] >= directory.NumberOfFunctions) {
            read.skipped.push_back(entry + ", " + std::string(*name) + ", points beyond the table of " +
                                   std::to_string(directory.NumberOfFunctions) +
                                   " addresses; that entry is skipped");
            continue;
        }
        read.names.emplace_back(*name);
        read.indexes.push_back(indexes[i]);
    }
    return read;
}

ExportAddress FindExportAddress(HMODULE module, const ModuleExports& exports, std::string_view name) {
    const ExportTable table(module);
    if (!table.Read()) {
        return {};
    }
    const IMAGE_EXPORT_DIRECTORY& directory = table.Directory();
    for (std::size_t i = 0; i < exports.names.size(); ++i) {
        if (exports.names[i] != name) {
            continue;
        }
        const DWORD index = exports.indexes[i];
        if (index >= directory.NumberOfFunctions ||
            !table.Inside(directory.AddressOfFunctions, (std::uint64_t{index} + 1) * sizeof(DWORD))) {
            return {};
        }
        ExportAddress found;
        const DWORD rva = table.At<DWORD>(directory.AddressOfFunctions)[index];
        if (table.InDirectory(rva)) {
            const std::optional<std::string_view> target = table.TextAt(rva);
            found.forwardedTo = target ? std::string(*target) : std::string("a name the tool cannot read");
        }
        // By its ordinal: the system follows a forward, and reads no name.
        const DWORD ordinal = directory.Base + index;
        if (ordinal <= 0xFFFF) {
            found.address = ::GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
        }
        found.error = found.address == nullptr ? ::GetLastError() : ERROR_SUCCESS;
        return found;
    }
    return {};
}

}  // namespace device
