// The built files, of both builds, carry the exploit mitigations (a random
// load address (ASLR), no execution of data (DEP), the stack protector), are
// of their build's architecture, and import nothing but the system's own DLLs.
// Read from the files' PE headers, as the loader reads them. Each build checks
// its own files; the 64-bit one checks the 32-bit build's too, so that the
// headers of both are held to the rules wherever only one runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "device/portable/ExportNames.h"
#include "res/ProductVersion.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

std::vector<char> ReadWholeFile(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A PE32 or PE32+ image as a file, every read bounds-checked.
class PeFile {
public:
    explicit PeFile(std::vector<char> bytes) : m_bytes(std::move(bytes)) {
        const auto dos = Read<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0) {
            return;
        }
        m_ntOffset = static_cast<std::size_t>(dos->e_lfanew);
        const auto signature = Read<DWORD>(m_ntOffset);
        const auto file = Read<IMAGE_FILE_HEADER>(m_ntOffset + sizeof(DWORD));
        if (!signature || *signature != IMAGE_NT_SIGNATURE || !file) {
            return;
        }
        m_file = *file;
        m_optionalOffset = m_ntOffset + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
        const auto magic = Read<WORD>(m_optionalOffset);
        if (magic && *magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
            const auto optional = Read<IMAGE_OPTIONAL_HEADER64>(m_optionalOffset);
            m_valid = optional.has_value();
            if (m_valid) {
                m_is64 = true;
                m_dllCharacteristics = optional->DllCharacteristics;
                m_directories.assign(
                    optional->DataDirectory,
                    optional->DataDirectory + std::min<DWORD>(optional->NumberOfRvaAndSizes, 16));
            }
        } else if (magic && *magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
            const auto optional = Read<IMAGE_OPTIONAL_HEADER32>(m_optionalOffset);
            m_valid = optional.has_value();
            if (m_valid) {
                m_dllCharacteristics = optional->DllCharacteristics;
                m_directories.assign(
                    optional->DataDirectory,
                    optional->DataDirectory + std::min<DWORD>(optional->NumberOfRvaAndSizes, 16));
            }
        }
    }

    bool Valid() const { return m_valid; }
    bool Is64() const { return m_is64; }
    const IMAGE_FILE_HEADER& FileHeader() const { return m_file; }
    WORD DllCharacteristics() const { return m_dllCharacteristics; }
    // Where the file keeps the fields that the rejection test clears.
    std::size_t FileHeaderOffset() const { return m_ntOffset + sizeof(DWORD); }
    std::size_t DllCharacteristicsOffset() const {
        return m_optionalOffset + (m_is64 ? offsetof(IMAGE_OPTIONAL_HEADER64, DllCharacteristics)
                                          : offsetof(IMAGE_OPTIONAL_HEADER32, DllCharacteristics));
    }
    const std::vector<char>& Bytes() const { return m_bytes; }

    IMAGE_DATA_DIRECTORY Directory(int index) const {
        return index < static_cast<int>(m_directories.size()) ? m_directories[index] : IMAGE_DATA_DIRECTORY{};
    }

    // The file offset of a relative virtual address, if a section holds it.
    std::optional<std::size_t> OffsetOf(std::uint32_t rva) const {
        const std::size_t first = m_optionalOffset + m_file.SizeOfOptionalHeader;
        for (unsigned i = 0; i < m_file.NumberOfSections; ++i) {
            const auto section = Read<IMAGE_SECTION_HEADER>(first + i * sizeof(IMAGE_SECTION_HEADER));
            if (!section) {
                return std::nullopt;
            }
            if (rva >= section->VirtualAddress && rva - section->VirtualAddress < section->SizeOfRawData) {
                return section->PointerToRawData + (rva - section->VirtualAddress);
            }
        }
        return std::nullopt;
    }

    // The zero-terminated text at a relative virtual address.
    std::string TextAt(std::uint32_t rva) const {
        const auto offset = OffsetOf(rva);
        if (!offset || *offset >= m_bytes.size()) {
            return {};
        }
        const char* text = m_bytes.data() + *offset;
        return std::string(text, strnlen(text, m_bytes.size() - *offset));
    }

    // The names of the DLLs the import table names, lower-cased.
    std::vector<std::string> ImportedDlls() const {
        std::vector<std::string> names;
        const IMAGE_DATA_DIRECTORY imports = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        const auto offset = imports.VirtualAddress ? OffsetOf(imports.VirtualAddress) : std::nullopt;
        for (std::size_t at = offset.value_or(0); offset;) {
            const auto descriptor = Read<IMAGE_IMPORT_DESCRIPTOR>(at);
            if (!descriptor || descriptor->Name == 0) {
                break;
            }
            std::string name = TextAt(descriptor->Name);
            std::transform(name.begin(), name.end(), name.begin(), [](char c) {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            });
            names.push_back(name);
            at += sizeof(IMAGE_IMPORT_DESCRIPTOR);
        }
        return names;
    }

    // True when the COFF symbol table (kept by unstripped builds) names `symbol`.
    bool HasSymbol(std::string_view symbol) const {
        const std::size_t table = m_file.PointerToSymbolTable;
        const std::size_t count = m_file.NumberOfSymbols;
        constexpr std::size_t kSymbolSize = 18;  // IMAGE_SYMBOL on disk
        const std::size_t strings = table + count * kSymbolSize;
        if (table == 0 || strings > m_bytes.size()) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const char* entry = m_bytes.data() + table + i * kSymbolSize;
            std::string_view name;
            std::uint32_t zeroes = 0;
            std::memcpy(&zeroes, entry, sizeof zeroes);
            if (zeroes != 0) {
                name = std::string_view(entry, strnlen(entry, 8));
            } else {
                std::uint32_t offset = 0;
                std::memcpy(&offset, entry + 4, sizeof offset);
                if (strings + offset >= m_bytes.size()) {
                    continue;
                }
                const char* text = m_bytes.data() + strings + offset;
                name = std::string_view(text, strnlen(text, m_bytes.size() - strings - offset));
            }
            // 32-bit C symbols carry a leading underscore.
            if (name == symbol ||
                (name.size() == symbol.size() + 1 && name[0] == '_' && name.substr(1) == symbol)) {
                return true;
            }
        }
        return false;
    }

    // The names of the export table, in its order.
    std::vector<std::string> ExportedNames() const {
        std::vector<std::string> names;
        const IMAGE_DATA_DIRECTORY exports = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
        const auto offset = exports.VirtualAddress ? OffsetOf(exports.VirtualAddress) : std::nullopt;
        const auto directory = offset ? Read<IMAGE_EXPORT_DIRECTORY>(*offset) : std::nullopt;
        const auto nameRvas = directory ? OffsetOf(directory->AddressOfNames) : std::nullopt;
        for (DWORD i = 0; nameRvas && i < directory->NumberOfNames; ++i) {
            const auto rva = Read<DWORD>(*nameRvas + i * sizeof(DWORD));
            if (!rva) {
                break;
            }
            names.push_back(TextAt(*rva));
        }
        return names;
    }

    bool Contains(std::string_view text) const {
        return std::search(m_bytes.begin(), m_bytes.end(), text.begin(), text.end()) != m_bytes.end();
    }

    template <class T>
    std::optional<T> Read(std::size_t offset) const {
        if (offset > m_bytes.size() || m_bytes.size() - offset < sizeof(T)) {
            return std::nullopt;
        }
        T value{};
        std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return value;
    }

private:
    std::vector<char> m_bytes;
    std::size_t m_ntOffset = 0;
    std::size_t m_optionalOffset = 0;
    IMAGE_FILE_HEADER m_file{};
    WORD m_dllCharacteristics = 0;
    std::vector<IMAGE_DATA_DIRECTORY> m_directories;
    bool m_is64 = false;
    bool m_valid = false;
};

// The stack protector leaves no header flag, so its runtime is looked for.
// GCC and clang call __stack_chk_fail from every protected function; linked
// statically, that function is taken into the image only when some object
// was compiled with the protector, and the built files name it in their
// symbol table. MSVC's /GS instead registers its cookie in the load
// configuration.
bool HasStackProtector(const PeFile& pe) {
    if (pe.HasSymbol("__stack_chk_fail")) {
        return true;
    }
    const IMAGE_DATA_DIRECTORY config = pe.Directory(IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG);
    const auto offset = config.VirtualAddress ? pe.OffsetOf(config.VirtualAddress) : std::nullopt;
    if (!offset) {
        return false;
    }
    if (pe.Is64()) {
        const auto loadConfig = pe.Read<IMAGE_LOAD_CONFIG_DIRECTORY64>(*offset);
        return loadConfig && loadConfig->Size > offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, SecurityCookie) &&
               loadConfig->SecurityCookie != 0;
    }
    const auto loadConfig = pe.Read<IMAGE_LOAD_CONFIG_DIRECTORY32>(*offset);
    return loadConfig && loadConfig->Size > offsetof(IMAGE_LOAD_CONFIG_DIRECTORY32, SecurityCookie) &&
           loadConfig->SecurityCookie != 0;
}

// What ships (the program and qrt48ctl), the two libraries they load in their
// build form, and devsim; the same libraries under the other export names,
// which the demo carries too.
const wchar_t* const kBuiltFiles[] = {L"QRT48Settings.exe",
                                      L"qrt48ctl.exe",
                                      L"P2pdSCSICommon.dll",
                                      L"P2pdUVCCommon.dll",
                                      L"devsim.exe",
                                      L"qrt48-sim-camera.dll",
                                      L"names\\stdcall\\P2pdSCSICommon.dll",
                                      L"names\\stdcall\\P2pdUVCCommon.dll",
                                      L"names\\cpp-cptrarray\\P2pdSCSICommon.dll",
                                      L"names\\cpp-cptrarray\\P2pdUVCCommon.dll",
                                      L"names\\cpp-vector\\P2pdSCSICommon.dll",
                                      L"names\\cpp-vector\\P2pdUVCCommon.dll",
                                      L"names\\cpp-voidpointer\\P2pdSCSICommon.dll",
                                      L"names\\cpp-voidpointer\\P2pdUVCCommon.dll"};

// DLLs that every Windows has in System32. Anything else would have to ship
// beside the program (a MinGW runtime DLL, say) or be the vendor's libraries,
// which the program loads itself at run time.
const std::set<std::string> kSystemDlls = {"kernel32.dll", "user32.dll",   "gdi32.dll",    "comctl32.dll",
                                           "ole32.dll",    "shell32.dll",  "advapi32.dll", "msvcrt.dll",
                                           "comdlg32.dll", "oleaut32.dll", "shlwapi.dll"};

struct BuildCase : named_cases::NamedCase {
    std::wstring (*folder)();
    WORD machine;
};

#ifdef _WIN64
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_I386;
#endif

class PeHardening : public ::testing::TestWithParam<BuildCase> {
protected:
    // Each built file of the build, read.
    std::vector<std::pair<std::wstring, PeFile>> BuiltFiles() {
        std::vector<std::pair<std::wstring, PeFile>> files;
        const std::wstring folder = GetParam().folder();
        for (const wchar_t* name : kBuiltFiles) {
            const std::wstring path = folder + L"\\" + name;
            files.emplace_back(path, PeFile(ReadWholeFile(path)));
        }
        return files;
    }
    void SetUp() override {
        if (GetParam().folder().empty()) {
            GTEST_SKIP() << "built without the 32-bit build's folder (QRT48_X86_BIN_DIR)";
        }
    }
};

TEST_P(PeHardening, EveryBuiltFileHasAslrDepAndTheStackProtector) {
    for (const auto& [path, pe] : BuiltFiles()) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        ASSERT_TRUE(pe.Valid()) << "not a PE file, or missing";

        const WORD flags = pe.DllCharacteristics();
        EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE) << "--dynamicbase missing";
        EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT) << "--nxcompat missing";
        if (pe.Is64()) {
            EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA) << "--high-entropy-va missing";
        } else {
            EXPECT_TRUE(pe.FileHeader().Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE)
                << "--large-address-aware missing";
        }
        // A movable image needs its relocations: without them the loader puts
        // it at its preferred base after all.
        EXPECT_FALSE(pe.FileHeader().Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
        EXPECT_NE(pe.Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u) << "no relocation table";
        EXPECT_TRUE(HasStackProtector(pe)) << "built without the stack protector";
    }
}

TEST_P(PeHardening, EveryBuiltFileIsOfItsBuildsArchitecture) {
    for (const auto& [path, pe] : BuiltFiles()) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        ASSERT_TRUE(pe.Valid());
        EXPECT_EQ(pe.FileHeader().Machine, GetParam().machine);
        EXPECT_EQ(pe.Is64(), GetParam().machine == IMAGE_FILE_MACHINE_AMD64);
    }
}

TEST_P(PeHardening, EveryBuiltFileImportsOnlySystemDlls) {
    for (const auto& [path, pe] : BuiltFiles()) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        ASSERT_TRUE(pe.Valid());
        const std::vector<std::string> imports = pe.ImportedDlls();
        EXPECT_FALSE(imports.empty()) << "no import table read";
        for (const std::string& dll : imports) {
            EXPECT_TRUE(kSystemDlls.count(dll)) << dll << " is not a system DLL";
        }
    }
}

// The canary is seeded from the system's random generator, not through the
// CryptoAPI, whose provider stack costs some 50 ms at every start of the
// program and of each library.
TEST_P(PeHardening, NoBuiltFileStartsTheCryptoApi) {
    for (const auto& [path, pe] : BuiltFiles()) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        ASSERT_TRUE(pe.Valid());
        EXPECT_FALSE(pe.Contains("CryptAcquireContext"));
    }
}

// The manifest names the build's architecture.
TEST_P(PeHardening, TheProgramsManifestNamesItsArchitecture) {
    const std::wstring path = GetParam().folder() + L"\\QRT48Settings.exe";
    const PeFile pe(ReadWholeFile(path));
    ASSERT_TRUE(pe.Valid());
    const std::string expected = GetParam().machine == IMAGE_FILE_MACHINE_AMD64
                                     ? "name=\"Quorvin.QRT48Settings\" version=\"" QRT48_VERSION_TEXT
                                       "\" processorArchitecture=\"amd64\""
                                     : "name=\"Quorvin.QRT48Settings\" version=\"" QRT48_VERSION_TEXT
                                       "\" processorArchitecture=\"x86\"";
    EXPECT_TRUE(pe.Contains(expected));
}

// Settings files and pictures may lie in paths beyond MAX_PATH, which
// Windows passes to a program only when its manifest says it takes them; and
// each program is terminal-server aware, as MSVC's linker marks a program.
TEST_P(PeHardening, TheProgramsTakeLongPathsAndAreTerminalServerAware) {
    for (const auto& [path, pe] : BuiltFiles()) {
        if (!path.ends_with(L".exe")) {
            continue;
        }
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        ASSERT_TRUE(pe.Valid());
        EXPECT_TRUE(pe.DllCharacteristics() & IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE)
            << "--tsaware missing";
    }
    for (const wchar_t* program : {L"QRT48Settings.exe", L"qrt48ctl.exe"}) {
        const PeFile pe(ReadWholeFile(GetParam().folder() + L"\\" + program));
        ASSERT_TRUE(pe.Valid());
        EXPECT_TRUE(pe.Contains(
            "<longPathAware "
            "xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"))
            << testing::PrintToString(std::wstring(program));
    }
}

// The libraries' entry points, and which of them carry the vendor's prefix.
struct StandInLibrary {
    const wchar_t* file;
    std::vector<const device::EntryPoint*> entries;
    std::vector<const device::EntryPoint*> listFunctions;
};
const StandInLibrary kStandInLibraries[] = {
    {L"P2pdSCSICommon.dll",
     {&device::kScsiSearch, &device::kScsiRead, &device::kScsiWrite},
     {&device::kScsiSearch}},
    {L"P2pdUVCCommon.dll",
     {&device::kUvcSearch, &device::kUvcClose, &device::kUvcRead, &device::kUvcWrite},
     {&device::kUvcSearch, &device::kUvcClose}},
};

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The stand-ins under the other names and prefixes export what the loader
// of the same build takes (the 32-bit ones cannot be loaded here, but their
// names are read with the 32-bit rules): the prefix found by the list
// functions' shape, the plain, __stdcall or C++ name of each entry point, a
// C++ list of the type the naming stands for, every pointer of the build's
// width.
TEST_P(PeHardening, TheStandInsUnderOtherNamesExportWhatTheLoaderTakes) {
    struct Naming {
        const wchar_t* folder;
        device::Naming naming;
        device::ListLayouts layouts;
    };
    const Naming namings[] = {
        {L"plain", device::Naming::Plain, device::ListLayouts::All()},
        {L"stdcall", device::Naming::Stdcall, device::ListLayouts::All()},
        {L"cpp-cptrarray", device::Naming::Decorated,
         device::ListLayouts::Only(device::ListLayout::PtrArray)},
        {L"cpp-vector", device::Naming::Decorated,
         device::ListLayouts::Only(device::ListLayout::Vector).With(device::ListLayout::DebugVector)},
        {L"cpp-voidpointer", device::Naming::Decorated, device::ListLayouts::All()},
    };
    struct Build {
        std::wstring folder;
        std::string prefix;
        Naming naming;
    };
    std::vector<Build> builds;
    for (const Naming& naming : namings) {
        if (naming.naming != device::Naming::Plain) {
            builds.push_back({std::wstring(L"names\\") + naming.folder, "Bridge", naming});
        }
    }
    for (const wchar_t* label : kOtherStandInPrefixes) {
        for (const Naming& naming : {namings[0], namings[1], namings[2]}) {
            builds.push_back({std::wstring(L"prefixes\\") + label + L"\\" + naming.folder,
                              Narrow(StandInPrefix(label)), naming});
        }
    }
    const unsigned width = GetParam().machine == IMAGE_FILE_MACHINE_AMD64 ? 8 : 4;
    for (const Build& build : builds) {
        for (const StandInLibrary& library : kStandInLibraries) {
            const std::wstring path = GetParam().folder() + L"\\" + build.folder + L"\\" + library.file;
            SCOPED_TRACE(Narrow(path));
            const PeFile pe(ReadWholeFile(path));
            ASSERT_TRUE(pe.Valid());
            const std::vector<std::string> exports = pe.ExportedNames();
            EXPECT_EQ(exports.size(), library.entries.size());
            const device::PrefixChoice prefix = device::ChoosePrefix(exports, library.listFunctions);
            EXPECT_EQ(prefix.outcome, device::PrefixChoice::Outcome::Chosen);
            EXPECT_EQ(prefix.prefix, build.prefix);
            for (const device::EntryPoint* entry : library.entries) {
                SCOPED_TRACE(device::Pattern(*entry));
                const device::ExportChoice choice =
                    device::FindExport(exports, device::NameWith(*entry, build.prefix), entry->role, width);
                ASSERT_EQ(choice.outcome, device::ExportChoice::Outcome::Found) << choice.refusal;
                EXPECT_EQ(choice.naming, build.naming.naming);
                EXPECT_EQ(choice.call.listLayouts,
                          device::HasPrefix(*entry) ? build.naming.layouts : device::ListLayouts::All());
            }
        }
    }
}

// The stand-ins of shapes the program must refuse are refused, and those it
// must take are taken, by the rules of their build's width.
TEST_P(PeHardening, TheStandInShapesAreRefusedOrTakenAsTheLoaderWould) {
    using Outcome = device::ExportChoice::Outcome;
    const struct {
        const wchar_t* shape;
        const device::EntryPoint* entry;
        const char* name;
        Outcome outcome;
    } shapes[] = {
        {L"list-vector-int", &device::kScsiSearch, "GetBridgeCDROMHandle", Outcome::Refused},
        {L"list-carray", &device::kScsiSearch, "GetBridgeCDROMHandle", Outcome::Refused},
        {L"list-int-pointer", &device::kScsiSearch, "GetBridgeCDROMHandle", Outcome::Refused},
        {L"list-struct", &device::kScsiSearch, "GetBridgeCDROMHandle", Outcome::Refused},
        {L"deep-name", &device::kScsiSearch, "GetBridgeCDROMHandle", Outcome::Refused},
        {L"handle-class", &device::kScsiRead, "Scsi_I2CM_Read", Outcome::Refused},
        {L"seven-parameters", &device::kScsiRead, "Scsi_I2CM_Read", Outcome::Refused},
        {L"wrong-stdcall-bytes", &device::kScsiRead, "Scsi_I2CM_Read", Outcome::Refused},
        {L"cstring-ids", &device::kUvcSearch, "GetBridgeUVCHandle", Outcome::Refused},
        {L"wide-ids", &device::kUvcSearch, "GetTarn7UVCHandle", Outcome::Found},
    };
    const unsigned width = GetParam().machine == IMAGE_FILE_MACHINE_AMD64 ? 8 : 4;
    const auto exportsOf = [&](const wchar_t* shape) {
        const PeFile pe(
            ReadWholeFile(GetParam().folder() + L"\\shapes\\" + shape + L"\\" +
                          (std::wstring(shape).find(L"ids") != std::wstring::npos ? L"P2pdUVCCommon.dll"
                                                                                  : L"P2pdSCSICommon.dll")));
        EXPECT_TRUE(pe.Valid());
        return pe.ExportedNames();
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(Narrow(shape.shape));
        const device::ExportChoice choice =
            device::FindExport(exportsOf(shape.shape), shape.name, shape.entry->role, width);
        EXPECT_EQ(choice.outcome, shape.outcome) << choice.refusal;
        if (shape.outcome == Outcome::Found) {
            EXPECT_EQ(choice.call.idTexts, device::IdTexts::Wide);
        }
    }

    const std::vector<std::string> twoPrefixes = exportsOf(L"two-prefixes");
    const device::EntryPoint* const scsiLists[] = {&device::kScsiSearch};
    EXPECT_EQ(device::ChoosePrefix(twoPrefixes, scsiLists).outcome, device::PrefixChoice::Outcome::Ambiguous);
    const PeFile apart(
        ReadWholeFile(GetParam().folder() + L"\\shapes\\search-close-prefixes\\P2pdUVCCommon.dll"));
    const device::EntryPoint* const uvcLists[] = {&device::kUvcSearch, &device::kUvcClose};
    EXPECT_EQ(device::ChoosePrefix(apart.ExportedNames(), uvcLists).outcome,
              device::PrefixChoice::Outcome::NoCommon);
}

// The program holds none of the list functions' complete names, whichever
// prefix: not the vendor's, not Bridge, not the stand-ins' others, not the
// empty one. It holds heads and tails, and finds the rest in the library.
bool HoldsText(const PeFile& pe, const std::string& text) {
    std::string wide;
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    return pe.Contains(text) || pe.Contains(wide);
}

TEST_P(PeHardening, TheProgramsHoldNoCompleteListFunctionName) {
    std::vector<std::string> prefixes{"Bridge"};
    for (const wchar_t* label : kOtherStandInPrefixes) {
        prefixes.push_back(Narrow(StandInPrefix(label)));
    }
    for (const wchar_t* file : {L"QRT48Settings.exe", L"qrt48ctl.exe"}) {
        const PeFile pe(ReadWholeFile(GetParam().folder() + L"\\" + file));
        SCOPED_TRACE(Narrow(file));
        ASSERT_TRUE(pe.Valid());
        for (const std::string& prefix : prefixes) {
            for (const device::EntryPoint* entry :
                 {&device::kScsiSearch, &device::kUvcSearch, &device::kUvcClose}) {
                const std::string name = device::NameWith(*entry, prefix);
                EXPECT_FALSE(HoldsText(pe, name)) << name;
            }
        }
    }
    // The check finds such a name where there is one: in the stand-ins.
    const PeFile standIn(ReadWholeFile(GetParam().folder() + L"\\prefixes\\none\\plain\\P2pdUVCCommon.dll"));
    EXPECT_TRUE(HoldsText(standIn, "CloseUVCHandle"));
}

#ifdef _WIN64
INSTANTIATE_TEST_SUITE_P(Builds, PeHardening,
                         ::testing::Values(BuildCase{"x64", ExeFolder, IMAGE_FILE_MACHINE_AMD64},
                                           BuildCase{"x86", X86BinFolder, IMAGE_FILE_MACHINE_I386}),
                         named_cases::CaseName());
#else
INSTANTIATE_TEST_SUITE_P(Builds, PeHardening,
                         ::testing::Values(BuildCase{"x86", ExeFolder, IMAGE_FILE_MACHINE_I386}),
                         named_cases::CaseName());
#endif

// The checks themselves: a file without the flags, the protector and the
// right machine must fail them, or the tests above prove nothing.
TEST(PeHardeningChecks, RejectAnUnhardenedImage) {
    const PeFile self(ReadWholeFile(ExeFolder() + L"\\QRT48Settings.exe"));
    ASSERT_TRUE(self.Valid());
    EXPECT_FALSE(PeFile({'M', 'Z', 0, 0}).Valid());
    EXPECT_TRUE(HasStackProtector(self));

    // The program's own headers with the flags cleared, no sections and no
    // symbol table, and nothing behind them.
    const std::size_t headerEnd =
        self.FileHeaderOffset() + sizeof(IMAGE_FILE_HEADER) + self.FileHeader().SizeOfOptionalHeader;
    std::vector<char> bare(self.Bytes().begin(), self.Bytes().begin() + headerEnd);
    IMAGE_FILE_HEADER file = self.FileHeader();
    file.NumberOfSections = 0;
    file.PointerToSymbolTable = 0;
    file.NumberOfSymbols = 0;
    file.Machine =
        kOwnMachine == IMAGE_FILE_MACHINE_AMD64 ? IMAGE_FILE_MACHINE_I386 : IMAGE_FILE_MACHINE_AMD64;
    std::memcpy(bare.data() + self.FileHeaderOffset(), &file, sizeof file);
    const WORD noFlags = 0;
    std::memcpy(bare.data() + self.DllCharacteristicsOffset(), &noFlags, sizeof noFlags);
    const PeFile stripped(bare);
    ASSERT_TRUE(stripped.Valid());
    EXPECT_EQ(stripped.DllCharacteristics(), 0);
    EXPECT_FALSE(HasStackProtector(stripped));
    EXPECT_TRUE(stripped.ImportedDlls().empty());
    EXPECT_NE(stripped.FileHeader().Machine, kOwnMachine);
}

}  // namespace
