#include "harness/ChildProcess.h"

#include <algorithm>

#include "harness/WindowDriving.h"

namespace testing_support {

namespace {

constexpr DWORD kEndTimeoutMs = 10000;

// A new, empty file in the temp folder, opened with `access` and deleted when
// the last handle to it (the started program's among them) is closed.
fw::KernelHandle TemporaryFile(DWORD access, SECURITY_ATTRIBUTES& inherit) {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t path[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    if (::GetTempFileNameW(folder, L"qrt", 0, path) == 0) {
        return {};
    }
    return fw::KernelHandle(::CreateFileW(path, access,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                                          OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

// The inheritable handle a started program writes `output` to; none for None.
fw::KernelHandle OpenOutput(Output output) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    switch (output) {
        case Output::None:
            return {};
        case Output::Captured:
            return TemporaryFile(GENERIC_READ | GENERIC_WRITE, inherit);
        case Output::Refusing:
            return TemporaryFile(GENERIC_READ, inherit);
        case Output::ClosedPipe: {
            HANDLE read = nullptr;
            HANDLE write = nullptr;
            if (!::CreatePipe(&read, &write, &inherit, 0)) {
                return {};
            }
            const fw::KernelHandle readingEnd(read);  // closed before the program starts
            return fw::KernelHandle(write);
        }
    }
    return {};
}

// Everything written to a Captured output file, from its start.
std::string ReadFromStart(const fw::KernelHandle& file) {
    std::string bytes;
    if (!file.IsOpen() || ::SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        return bytes;
    }
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file.Get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        bytes.append(chunk, got);
    }
    return bytes;
}

BOOL CALLBACK AskToCloseIfOf(HWND window, LPARAM processId) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId) && ::IsWindowVisible(window)) {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

}  // namespace

ChildProcess::ChildProcess(const ProcessStart& start)
    : m_out(OpenOutput(start.out)), m_err(OpenOutput(start.err)) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    const bool redirected = start.out != Output::None || start.err != Output::None;
    if (redirected) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = m_out.Get();
        startup.hStdError = m_err.Get();
    }
    std::wstring commandLine = L"\"" + start.exe + L"\"";
    if (!start.arguments.empty()) {
        commandLine += L" " + start.arguments;
    }
    PROCESS_INFORMATION info{};
    // Handles are inherited only when they are the program's output, so that
    // no other handle of this process stays open in it.
    if (::CreateProcessW(
            start.exe.c_str(), commandLine.data(), nullptr, nullptr, redirected, CREATE_NO_WINDOW, nullptr,
            start.workingFolder.empty() ? nullptr : start.workingFolder.c_str(), &startup, &info)) {
        m_process = fw::KernelHandle(info.hProcess);
        m_thread = fw::KernelHandle(info.hThread);
        m_id = info.dwProcessId;
    }
}

ChildProcess::~ChildProcess() {
    End();
}

HWND ChildProcess::VisibleWindow(const wchar_t* title, DWORD timeoutMs) const {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        for (HWND window = ::FindWindowExW(nullptr, nullptr, nullptr, title); window != nullptr;
             window = ::FindWindowExW(nullptr, window, nullptr, title)) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == m_id && ::IsWindowVisible(window)) {
                return window;
            }
        }
        if (!Started() || ::GetTickCount64() >= end || ::WaitForSingleObject(Handle(), 1) == WAIT_OBJECT_0) {
            return nullptr;
        }
    }
}

bool ChildProcess::WaitForEnd(DWORD timeoutMs, WhileWaiting whileWaiting) const {
    if (!Started()) {
        return false;
    }
    if (whileWaiting == WhileWaiting::Block) {
        return ::WaitForSingleObject(Handle(), timeoutMs) == WAIT_OBJECT_0;
    }
    const HANDLE process = Handle();
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(now < end ? end - now : 0, 100));
        if (::MsgWaitForMultipleObjects(1, &process, FALSE, slice, QS_ALLINPUT) == WAIT_OBJECT_0) {
            return true;
        }
        PumpMessages();
        if (now >= end) {
            return false;
        }
    }
}

void ChildProcess::Terminate() {
    if (Started()) {
        ::TerminateProcess(Handle(), kNoExitCode);
        ::WaitForSingleObject(Handle(), kEndTimeoutMs);
    }
}

void ChildProcess::End() {
    if (!Started() || WaitForEnd(0)) {
        return;
    }
    ::EnumWindows(AskToCloseIfOf, static_cast<LPARAM>(m_id));
    if (!WaitForEnd(kEndTimeoutMs)) {
        Terminate();
    }
}

DWORD ChildProcess::ExitCode() const {
    DWORD exitCode = kNoExitCode;
    if (!Started() || !::GetExitCodeProcess(Handle(), &exitCode)) {
        return kNoExitCode;
    }
    return exitCode;
}

std::string ChildProcess::CapturedOut() const {
    return ReadFromStart(m_out);
}

std::string ChildProcess::CapturedErr() const {
    return ReadFromStart(m_err);
}

ProcessRun RunProcess(const ProcessStart& start, DWORD timeoutMs, WhileWaiting whileWaiting) {
    ChildProcess child(start);
    ProcessRun run;
    if (!child.Started()) {
        return run;
    }
    if (!child.WaitForEnd(timeoutMs, whileWaiting)) {
        child.Terminate();
    }
    run.exitCode = child.ExitCode();
    if (start.out == Output::Captured) {
        run.out = child.CapturedOut();
    }
    if (start.err == Output::Captured) {
        run.err = child.CapturedErr();
    }
    return run;
}

}  // namespace testing_support
