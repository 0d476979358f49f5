/*
 * Walks the running EXE's own PE headers to the slot of one imported function, puts another
 * pointer there on construction and the old one back on destruction. The constructor finds the
 * slot once; the destructor and Write reuse that address. A null slot means nothing was found, and
 * then neither end of the hook's life writes anything.
 */
#include "ImportHook.h"

#include <cstring>

namespace testing_support {
namespace {

// The EXE's import address table entry of `function` from `dll`, or null.
void** FindImportSlot(const char* dll, const char* function) {
    auto* base = reinterpret_cast<unsigned char*>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return nullptr;
    }
    for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         module->Name != 0; ++module) {
        // Without original thunks no names are left to compare: the loader has written addresses
        // over the other list.
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), dll) != 0 ||
            module->OriginalFirstThunk == 0) {
            continue;
        }
        // The names stay in the original thunks; the loader wrote the addresses over the others.
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            // An import by ordinal carries no name.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                return reinterpret_cast<void**>(&addresses->u1.Function);
            }
        }
    }
    return nullptr;
}

}  // namespace

ImportHook::ImportHook(const char* dll, const char* function, const void* replacement)
    : m_slot(FindImportSlot(dll, function)) {
    if (m_slot != nullptr) {
        // Read before Write replaces it, or the destructor would have nothing to restore.
        m_original = *m_slot;
        Write(replacement);
    }
}

ImportHook::~ImportHook() {
    if (m_slot != nullptr) {
        Write(m_original);
    }
}

void ImportHook::Write(const void* value) {
    DWORD previous = 0;
    // The table may lie in a read-only page, so the protection is lifted for this one write; if
    // that fails, the slot keeps its value.
    if (::VirtualProtect(m_slot, sizeof(*m_slot), PAGE_READWRITE, &previous)) {
        *m_slot = const_cast<void*>(value);
        ::VirtualProtect(m_slot, sizeof(*m_slot), previous, &previous);
    }
}

}  // namespace testing_support
