#include "device/CodeAddress.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "framework/ModulePath.h"
#include "framework/Utf8ToWide.h"

namespace device {
namespace {

constexpr DWORD kExecutablePages =
    PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

std::wstring SectionName(const IMAGE_SECTION_HEADER& section) {
    const char* name = reinterpret_cast<const char*>(section.Name);
    return fw::WideFromUtf8(std::string_view(name, strnlen(name, IMAGE_SIZEOF_SHORT_NAME)));
}

std::wstring FileName(HMODULE module) {
    const std::wstring path = fw::ModulePath(module);
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<std::wstring> WhyNotCode(const void* address) {
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module)) {
        return L"it lies in no loaded module";
    }
    // The headers of a module the system loaded are whole.
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto rva = static_cast<std::uint64_t>(static_cast<const BYTE*>(address) - base);
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    const IMAGE_SECTION_HEADER* holder = nullptr;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        const IMAGE_SECTION_HEADER& section = sections[i];
        const DWORD size = section.Misc.VirtualSize != 0 ? section.Misc.VirtualSize : section.SizeOfRawData;
        if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size) {
            holder = &section;
            break;
        }
    }
    const std::wstring of = L" of " + FileName(module);
    if (holder == nullptr) {
        return L"it lies in no section" + of;
    }
    if ((holder->Characteristics & IMAGE_SCN_MEM_EXECUTE) == 0) {
        return L"it lies in the section " + SectionName(*holder) + of + L", which is not executable";
    }
    MEMORY_BASIC_INFORMATION memory{};
    if (::VirtualQuery(address, &memory, sizeof memory) != sizeof memory || memory.State != MEM_COMMIT ||
        (memory.Protect & kExecutablePages) == 0 || (memory.Protect & PAGE_GUARD) != 0) {
        return L"its page in the section " + SectionName(*holder) + of + L" is not mapped executable";
    }
    return std::nullopt;
}

}  // namespace device
