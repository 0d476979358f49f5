#include "sim/StateFile.h"

#include <windows.h>

#include <cstdint>
#include <cwctype>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/ModulePath.h"

namespace sim {
namespace {

constexpr DWORD kLockWaitMs = 5000;
constexpr DWORD kMaxStateBytes = 1 << 20;
constexpr wchar_t kStateFileName[] = L"qrt48-sim-state.txt";

std::wstring EnvironmentValue(const wchar_t* name) {
    std::wstring value(64, L'\0');
    for (;;) {
        const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            return {};
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);
    }
}

// The folder of the module this code is linked into: the DLL's own folder when
// a library calls, the EXE's for devsim and the tests.
std::wstring ModuleFolder() {
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&ModuleFolder), &module)) {
        module = nullptr;
    }
    const std::wstring folder = fw::ModuleFolder(module);
    return folder.empty() ? std::wstring() : folder + L"\\";
}

// One mutex per state file, whatever the spelling of its path's letters.
std::wstring MutexName(const std::wstring& path) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : path) {
        hash ^= static_cast<std::uint64_t>(std::towupper(c));
        hash *= 1099511628211ull;
    }
    std::wstring name = L"Local\\qrt48-sim-state-";
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += L"0123456789abcdef"[(hash >> shift) & 0x0f];
    }
    return name;
}

// The mutexes of the paths used so far (in practice one), kept open for the
// life of the module: creating a named mutex on every call would double the
// cost of a call.
class MutexCache {
public:
    HANDLE For(const std::wstring& path) {
        const std::lock_guard<std::mutex> guard(lock_);
        for (const auto& [cachedPath, mutex] : mutexes_) {
            if (cachedPath == path) {
                return mutex.Get();
            }
        }
        fw::KernelHandle mutex(::CreateMutexW(nullptr, FALSE, MutexName(path).c_str()));
        if (!mutex.IsOpen()) {
            return nullptr;
        }
        return mutexes_.emplace_back(path, std::move(mutex)).second.Get();
    }

private:
    std::mutex lock_;
    std::vector<std::pair<std::wstring, fw::KernelHandle>> mutexes_;
};

MutexCache g_mutexCache;

}  // namespace

LockedStateFile::LockedStateFile(const std::wstring& path, Access access) {
    if (const HANDLE mutex = g_mutexCache.For(path); mutex != nullptr) {
        // WAIT_ABANDONED: a holder died; the file is at worst half written,
        // which the parser survives.
        const DWORD wait = ::WaitForSingleObject(mutex, kLockWaitMs);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
            lock_.Reset(mutex);
        }
    }
    const bool writing = access == Access::ReadWrite;
    file_.Reset(::CreateFileW(path.c_str(), writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              writing ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool LockedStateFile::IsOpen() const {
    return file_.IsOpen();
}

std::optional<std::string> LockedStateFile::Read() {
    LARGE_INTEGER size{};
    if (!file_.IsOpen() || !::GetFileSizeEx(file_.Get(), &size) || size.QuadPart < 0) {
        return std::nullopt;
    }
    const DWORD wanted = size.QuadPart > kMaxStateBytes ? kMaxStateBytes : static_cast<DWORD>(size.QuadPart);
    std::string text(wanted, '\0');
    DWORD done = 0;
    while (done < wanted) {
        DWORD got = 0;
        if (!::ReadFile(file_.Get(), text.data() + done, wanted - done, &got, nullptr) || got == 0) {
            break;
        }
        done += got;
    }
    text.resize(done);
    return text;
}

bool LockedStateFile::Write(const std::string& text) {
    // Rewriting in place is several times cheaper under Wine than re-creating
    // the file; the end is cut only when the text got shorter.
    LARGE_INTEGER size{};
    if (!file_.IsOpen() || !::GetFileSizeEx(file_.Get(), &size) ||
        ::SetFilePointer(file_.Get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        return false;
    }
    DWORD written = 0;
    if (!::WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size()) {
        return false;
    }
    return size.QuadPart <= static_cast<LONGLONG>(text.size()) || ::SetEndOfFile(file_.Get());
}

std::wstring StateFileProblem(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return L"a folder is in its place";
    }
    const fw::KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsOpen()) {
        return {};
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
        const std::size_t slash = path.find_last_of(L"\\/");
        if (slash == std::wstring::npos) {
            return {};  // a new file in the current folder
        }
        const DWORD folder = ::GetFileAttributesW(path.substr(0, slash + 1).c_str());
        if (folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return {};  // made by the first change
        }
        return L"its folder does not exist";
    }
    if (error == ERROR_PATH_NOT_FOUND) {
        return L"its folder does not exist";
    }
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
        return L"it cannot be written";
    }
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        return L"another program holds it";
    }
    return L"it cannot be opened (error " + std::to_wstring(error) + L")";
}

std::wstring StatePath() {
    std::wstring path = EnvironmentValue(L"QRT48_SIM_STATE");
    if (path.empty()) {
        path = ModuleFolder() + kStateFileName;
    }
    return path;
}

}  // namespace sim
