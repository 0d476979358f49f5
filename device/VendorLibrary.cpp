#include "device/VendorLibrary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/DeviceTrace.h"
#include "device/ExportLookup.h"
#include "device/ModuleExports.h"
#include "framework/FileRead.h"
#include "framework/ModulePath.h"
#include "framework/SystemMessage.h"
#include "framework/Utf8ToWide.h"

namespace device {

namespace {

// A library's module, its export names and its entry points, found once per
// load. The module may be loaded before its entry points are looked for:
// when the other library's list functions need its prefixes to settle theirs.
template <class Library>
struct LoadedLibrary {
    fw::ModuleHandle module;
    ModuleExports exports;
    bool looked = false;  // its entry points have been looked for
    Library entries;
};

std::wstring g_testFolder;
LoadedLibrary<ScsiLibrary> g_scsi;
LoadedLibrary<UvcLibrary> g_uvc;

#if defined(_M_X64) || defined(__x86_64__)
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_AMD64;
#elif defined(_M_IX86) || defined(__i386__)
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_I386;
#elif defined(_M_ARM64) || defined(__aarch64__)
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_ARM64;
#endif

const wchar_t* MachineName(WORD machine) {
    switch (machine) {
        case IMAGE_FILE_MACHINE_I386:
            return L"32-bit";
        case IMAGE_FILE_MACHINE_AMD64:
            return L"64-bit";
        case IMAGE_FILE_MACHINE_ARM64:
            return L"ARM64";
        default:
            return L"non-x86";
    }
}

// "a 64-bit", "an ARM64": the name as it follows "is".
std::wstring MachineWithArticle(WORD machine) {
    const std::wstring name = MachineName(machine);
    return (name.front() == L'A' ? L"an " : L"a ") + name;
}

template <typename Record>
bool ReadAt(HANDLE file, std::uint64_t offset, Record& record) {
    const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(&record), sizeof record);
    return fw::ReadFileAt(file, offset, bytes) == bytes.size();
}

// The machine a PE file is built for, from its headers; 0 when the file is no
// PE image or cannot be read.
WORD MachineOfFile(const std::wstring& path) {
    const fw::OpenedFile opened = fw::OpenFileForReading(path);
    const HANDLE file = opened.handle.Get();
    IMAGE_DOS_HEADER dos{};
    if (opened.failure.Failed() || !ReadAt(file, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
        dos.e_lfanew <= 0) {
        return 0;
    }
    const auto at = static_cast<std::uint64_t>(dos.e_lfanew);
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    if (!ReadAt(file, at, signature) || signature != IMAGE_NT_SIGNATURE ||
        !ReadAt(file, at + sizeof signature, header)) {
        return 0;
    }
    return header.Machine;
}

enum class Found { Nothing, File, Folder };

Found WhatIsAt(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Found::Nothing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Found::Folder : Found::File;
}

// Why a library file that is there did not load, and what to do about it.
std::wstring LoadFailureAdvice(DWORD error) {
    switch (error) {
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_FILE_INVALID:
        case ERROR_INVALID_EXE_SIGNATURE:
            return L"the file itself is not a valid library for this program: it is empty, cut short, "
                   L"damaged or not a library at all. Copy it again from the device's driver package.";
        case ERROR_MOD_NOT_FOUND:
            return L"a library it needs is missing.";
        default:
            return fw::SystemMessage(error) + L".";
    }
}

std::wstring SystemFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? std::wstring(path, length) : std::wstring();
}

// Loads `name` by full path from the program's folder, else from System32,
// never from anywhere else (a DLL planted in the current directory is never
// picked up); its own dependencies come from its folder and System32. Each
// attempt says in the trace where the library came from, or why it did not.
fw::ModuleHandle LoadVendorModule(const std::wstring& name) {
    const std::wstring programFolder = g_testFolder.empty() ? fw::ModuleFolder(nullptr) : g_testFolder;
    const std::wstring systemFolder = SystemFolder();
    bool found = false;
    for (const std::wstring& folder : {programFolder, systemFolder}) {
        if (folder.empty()) {
            continue;
        }
        const std::wstring path = folder + L"\\" + name;
        const Found at = WhatIsAt(path);
        if (at == Found::Folder) {
            found = true;
            Trace(name + L" in " + folder +
                  L" is a folder, not the library: a folder of that name is in the "
                  L"way. Remove or rename it, and copy the device's library there.");
            continue;
        }
        if (at == Found::Nothing) {
            continue;
        }
        found = true;
        if (fw::ModuleHandle module = fw::LoadLibraryAt(path); module.Get() != nullptr) {
            Trace(name + L" loaded from " + path);
            return module;
        }
        const DWORD error = ::GetLastError();
        const WORD machine = MachineOfFile(path);
        if (machine != 0 && machine != kOwnMachine) {
            Trace(name + L" is " + MachineWithArticle(machine) + L" library; this is the " +
                  MachineName(kOwnMachine) + L" build, which cannot load it (" + path +
                  L"). Use the tool's build that matches the library.");
        } else {
            Trace(name + L" could not be loaded from " + path + L" (error " + std::to_wstring(error) +
                  L"): " + LoadFailureAdvice(error));
        }
    }
    if (!found) {
        Trace(name + L" not found in the program's folder (" + programFolder + L") or System32 (" +
              systemFolder + L"). Copy the device's libraries next to the program.");
    }
    return {};
}

// Each entry point's address as the type its contract in portable/VendorApi.h
// fixes, and what its signature says of the call.
template <class Fn>
CallShape Take(ExportLookup& lookup, const EntryPoint& entry, Fn& slot, std::string_view prefix = {}) {
    const ExportLookup::Found found = lookup.Find(entry, prefix);
    slot = fw::FunctionAt<Fn>(found.address);
    return found.call;
}

void TakeTransfer(ExportLookup& lookup, const EntryPoint& entry, TransferEntry& transfer) {
    transfer.returns = Take(lookup, entry, transfer.function).returns;
}

template <class Library>
void LoadModule(LoadedLibrary<Library>& loaded, const std::wstring& name) {
    if (loaded.module.Get() == nullptr) {
        loaded.module = LoadVendorModule(name);
        loaded.exports = ReadModuleExports(loaded.module.Get());
        for (const std::string& skipped : loaded.exports.skipped) {
            Trace(name + L": " + fw::WideFromUtf8(skipped));
        }
    }
}

const wchar_t kScsiName[] = L"P2pdSCSICommon.dll";
const wchar_t kUvcName[] = L"P2pdUVCCommon.dll";
constexpr const EntryPoint* kScsiListFunctions[] = {&kScsiSearch};
constexpr const EntryPoint* kUvcListFunctions[] = {&kUvcSearch, &kUvcClose};

// The prefixes of the list functions in a library, loaded for this if need
// be; nothing when it cannot be loaded.
template <class Library>
ExportLookup::Peer PeerOf(LoadedLibrary<Library>& loaded, const wchar_t* name,
                          std::span<const EntryPoint* const> listFunctions) {
    return {name, [&loaded, name, listFunctions]() -> std::optional<std::vector<std::string>> {
                LoadModule(loaded, name);
                if (loaded.module.Get() == nullptr) {
                    return std::nullopt;
                }
                std::vector<std::string> prefixes;
                for (const EntryPoint* entry : listFunctions) {
                    for (std::string& prefix : PrefixesOf(loaded.exports.names, *entry)) {
                        prefixes.push_back(std::move(prefix));
                    }
                }
                return prefixes;
            }};
}

void FindEntryPoints(ExportLookup& lookup, ScsiLibrary& library) {
    if (const std::optional<std::string> prefix =
            lookup.ChoosePrefix(kScsiListFunctions, PeerOf(g_uvc, kUvcName, kUvcListFunctions))) {
        library.listLayouts = Take(lookup, kScsiSearch, library.findDevices, *prefix).listLayouts;
    }
    TakeTransfer(lookup, kScsiRead, library.read);
    TakeTransfer(lookup, kScsiWrite, library.write);
}

void FindEntryPoints(ExportLookup& lookup, UvcLibrary& library) {
    if (const std::optional<std::string> prefix =
            lookup.ChoosePrefix(kUvcListFunctions, PeerOf(g_scsi, kScsiName, kScsiListFunctions))) {
        const ExportLookup::Found search = lookup.Find(kUvcSearch, *prefix);
        library.listLayouts = search.call.listLayouts;
        if (search.call.idTexts == IdTexts::Wide) {
            library.findDevicesWide = fw::FunctionAt<UvcSearchWideFn>(search.address);
        } else {
            library.findDevices = fw::FunctionAt<UvcSearchFn>(search.address);
        }
        Take(lookup, kUvcClose, library.closeDevices, *prefix);
    }
    TakeTransfer(lookup, kUvcRead, library.read);
    TakeTransfer(lookup, kUvcWrite, library.write);
}

void TraceUnusedLibrary(const std::wstring& name, const ExportLookup& lookup) {
    if (!lookup.Missing().empty()) {
        Trace(name + L" has no export " + lookup.Missing() +
              L": it is not the device's library, or another version of it; it is not used.");
    }
    if (!lookup.Unusable().empty()) {
        Trace(name + L" is not used: the tool cannot call its " + lookup.Unusable() +
              L" safely, as the lines above say.");
    }
}

template <class Library>
const Library* Load(LoadedLibrary<Library>& loaded, const std::wstring& name) {
    LoadModule(loaded, name);
    if (HMODULE module = loaded.module.Get(); module != nullptr && !loaded.looked) {
        loaded.looked = true;
        ExportLookup lookup(module, name, loaded.exports);
        FindEntryPoints(lookup, loaded.entries);
        TraceUnusedLibrary(name, lookup);
    }
    return loaded.entries.IsComplete() ? &loaded.entries : nullptr;
}

}  // namespace

const ScsiLibrary* LoadScsiLibrary() {
    return Load(g_scsi, kScsiName);
}

const UvcLibrary* LoadUvcLibrary() {
    return Load(g_uvc, kUvcName);
}

void SetVendorLibraryFolderForTests(const std::wstring& folder) {
    g_scsi = {};
    g_uvc = {};
    g_testFolder = folder;
}

}  // namespace device
