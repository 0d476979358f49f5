#include "sim/CameraRegistration.h"

#include <windows.h>

#include "framework/KernelHandle.h"
#include "framework/ModulePath.h"
#include "framework/SystemMessage.h"
#include "sim/CameraIdentity.h"
#include "sim/camera/CameraInstance.h"

namespace sim {
namespace {

// regsvr32 loads the DLL and calls one function: far within this.
constexpr DWORD kRegsvr32TimeoutMs = 60000;
constexpr int kStartAttempts = 3;
constexpr DWORD kStartRetryMs = 200;

std::wstring Regsvr32(bool unregister) {
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return L"the system folder is not known";
    }
    const std::wstring program = std::wstring(system) + L"\\regsvr32.exe";
    const std::wstring dll = fw::ModuleFolder(nullptr) + L"\\" + kCameraDll;
    if (::GetFileAttributesW(dll.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return dll + L" is missing";
    }
    std::wstring line = L"\"" + program + L"\" /s " + (unregister ? L"/u " : L"") + L"\"" + dll + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Wine, on a loaded machine, has been seen to refuse one start of a
    // program with "Internal error" and take the next: a start is tried three
    // times before the camera is given up.
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             nullptr, &startup, &started)) {
            error = ERROR_SUCCESS;
            break;
        }
        error = ::GetLastError();
        ::Sleep(kStartRetryMs);
    }
    if (error != ERROR_SUCCESS) {
        return L"regsvr32 did not start: " + fw::SystemMessage(error);
    }
    const fw::KernelHandle process(started.hProcess);
    const fw::KernelHandle thread(started.hThread);
    if (::WaitForSingleObject(process.Get(), kRegsvr32TimeoutMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.Get(), 1);
        return L"regsvr32 did not finish within a minute";
    }
    DWORD code = 1;
    ::GetExitCodeProcess(process.Get(), &code);
    if (code != 0) {
        // regsvr32's own codes: 3 the DLL did not load, 5 its function failed.
        return L"regsvr32 " + std::wstring(unregister ? L"/u " : L"") + dll + L" exited with " +
               std::to_wstring(code) +
               (code == 5 && !unregister ? L" (are the rights to register it lacking?)" : L"");
    }
    return {};
}

}  // namespace

std::wstring RegisterCamera() {
    return Regsvr32(false);
}

std::wstring UnregisterCamera() {
    return Regsvr32(true);
}

bool CameraRegistered() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, CameraInstanceKey(kCameraClassText).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

}  // namespace sim
