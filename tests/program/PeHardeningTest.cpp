// The built program and libraries carry the exploit mitigations: a random
// 64-bit load address (ASLR), no execution of data (DEP), and the stack
// protector. Read from the files' PE headers, as the loader reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::wstring ExeFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/"));
}

std::vector<char> ReadWholeFile(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A PE32+ image as a file, every read bounds-checked.
class PeFile {
public:
    explicit PeFile(std::vector<char> bytes) : m_bytes(std::move(bytes)) {
        const auto dos = Read<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) {
            return;
        }
        m_ntOffset = static_cast<std::size_t>(dos->e_lfanew);
        const auto nt = Read<IMAGE_NT_HEADERS64>(m_ntOffset);
        if (!nt || nt->Signature != IMAGE_NT_SIGNATURE ||
            nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
            return;
        }
        m_nt = *nt;
        m_valid = true;
    }

    bool Valid() const { return m_valid; }
    const IMAGE_NT_HEADERS64& Headers() const { return m_nt; }

    IMAGE_DATA_DIRECTORY Directory(int index) const {
        return index < static_cast<int>(m_nt.OptionalHeader.NumberOfRvaAndSizes)
                   ? m_nt.OptionalHeader.DataDirectory[index]
                   : IMAGE_DATA_DIRECTORY{};
    }

    // The file offset of a relative virtual address, if a section holds it.
    std::optional<std::size_t> OffsetOf(std::uint32_t rva) const {
        const std::size_t first =
            m_ntOffset + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + m_nt.FileHeader.SizeOfOptionalHeader;
        for (unsigned i = 0; i < m_nt.FileHeader.NumberOfSections; ++i) {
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

    // True when the COFF symbol table (kept by unstripped builds) names `symbol`.
    bool HasSymbol(std::string_view symbol) const {
        const std::size_t table = m_nt.FileHeader.PointerToSymbolTable;
        const std::size_t count = m_nt.FileHeader.NumberOfSymbols;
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
            if (name == symbol) {
                return true;
            }
        }
        return false;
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
    IMAGE_NT_HEADERS64 m_nt{};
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
    if (config.VirtualAddress == 0) {
        return false;
    }
    const auto offset = pe.OffsetOf(config.VirtualAddress);
    const auto loadConfig = offset ? pe.Read<IMAGE_LOAD_CONFIG_DIRECTORY64>(*offset) : std::nullopt;
    return loadConfig && loadConfig->Size > offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, SecurityCookie) &&
           loadConfig->SecurityCookie != 0;
}

// What ships (the program) and the two libraries it loads, in their build form.
const wchar_t* const kBuiltFiles[] = {L"QRT48Settings.exe", L"P2pdSCSICommon.dll", L"P2pdUVCCommon.dll",
                                      L"devsim.exe"};

TEST(PeHardening, EveryBuiltFileHasAslrDepAndTheStackProtector) {
    for (const wchar_t* name : kBuiltFiles) {
        const std::wstring path = ExeFolder() + L"\\" + name;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        const PeFile pe(ReadWholeFile(path));
        ASSERT_TRUE(pe.Valid()) << "not a 64-bit PE file, or missing";

        const WORD flags = pe.Headers().OptionalHeader.DllCharacteristics;
        EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE) << "--dynamicbase missing";
        EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA) << "--high-entropy-va missing";
        EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT) << "--nxcompat missing";
        // A movable image needs its relocations: without them the loader puts
        // it at its preferred base after all.
        EXPECT_FALSE(pe.Headers().FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
        EXPECT_NE(pe.Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u) << "no relocation table";
        EXPECT_TRUE(HasStackProtector(pe)) << "built without the stack protector";
    }
}

// The canary is seeded from the system's random generator, not through the
// CryptoAPI, whose provider stack costs some 50 ms at every start of the
// program and of each library.
TEST(PeHardening, NoBuiltFileStartsTheCryptoApi) {
    for (const wchar_t* name : kBuiltFiles) {
        const std::wstring path = ExeFolder() + L"\\" + name;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        const PeFile pe(ReadWholeFile(path));
        ASSERT_TRUE(pe.Valid());
        EXPECT_FALSE(pe.Contains("CryptAcquireContext"));
    }
}

// The checks themselves: a file without the flags and without the protector
// must fail them, or the test above proves nothing.
TEST(PeHardening, TheChecksRejectAnUnhardenedImage) {
    const PeFile self(ReadWholeFile(ExeFolder() + L"\\QRT48Settings.exe"));
    ASSERT_TRUE(self.Valid());
    EXPECT_FALSE(PeFile({'M', 'Z', 0, 0}).Valid());

    // The program's own header with the flags cleared, and no protector text.
    std::vector<char> bare(4096, '\0');
    IMAGE_DOS_HEADER dos{};
    dos.e_magic = IMAGE_DOS_SIGNATURE;
    dos.e_lfanew = sizeof(dos);
    IMAGE_NT_HEADERS64 nt = self.Headers();
    nt.OptionalHeader.DllCharacteristics = 0;
    nt.FileHeader.NumberOfSections = 0;
    nt.FileHeader.PointerToSymbolTable = 0;
    nt.FileHeader.NumberOfSymbols = 0;
    std::memcpy(bare.data(), &dos, sizeof(dos));
    std::memcpy(bare.data() + sizeof(dos), &nt, sizeof(nt));
    const PeFile stripped(bare);
    ASSERT_TRUE(stripped.Valid());
    EXPECT_FALSE(HasStackProtector(stripped));
}

}  // namespace
