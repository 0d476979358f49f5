/*
 * Starts a program, waits for its end and puts into words why its exit code is not its own. The
 * constructor makes both output handles first and creates the process only if neither failed; from
 * then on an open process handle is what "started" means, and the waiting and ending methods check
 * it before they act. RunProcess takes the usual path: start, wait, terminate on time-out, then
 * read the exit code, the failure and the captured bytes while the child object still holds its
 * handles.
 */
#include "harness/ChildProcess.h"

#include <algorithm>
#include <cstdio>

#include "framework/SystemMessage.h"
#include "harness/WindowDriving.h"
#include "settings/WideToUtf8.h"

namespace testing_support {

namespace {

// Used for two waits in a row, after the windows were asked to close and after the termination, so
// End, and with it the destructor, can take about 20 seconds.
constexpr DWORD kEndTimeoutMs = 10000;

// "CreateProcessW failed: The system cannot find the file specified (error 2)"
// for the last error of `call`.
std::string LastErrorOf(const char* call) {
    // Read before anything else, because building the text makes calls that may replace the last
    // error.
    const DWORD error = ::GetLastError();
    return std::string(call) + " failed: " + settings::ToUtf8(fw::SystemMessage(error)) + " (error " +
           std::to_string(error) + ")";
}

// A new, empty file in the temp folder, opened with `access` and deleted when
// the last handle to it (the started program's among them) is closed; or
// none, with `failure` saying why.
fw::KernelHandle TemporaryFile(DWORD access, SECURITY_ATTRIBUTES& inherit, std::string& failure) {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t path[MAX_PATH + 1] = {};
    if (::GetTempPathW(MAX_PATH + 1, folder) == 0) {
        failure = LastErrorOf("GetTempPathW");
        return {};
    }
    // With 0 as its number GetTempFileNameW creates the file as well as naming it, which is why
    // the open below uses OPEN_EXISTING.
    if (::GetTempFileNameW(folder, L"qrt", 0, path) == 0) {
        failure = LastErrorOf("GetTempFileNameW");
        return {};
    }
    fw::KernelHandle file(::CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        &inherit, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.IsOpen()) {
        // The text is made before the delete, which could replace the last error. The file exists
        // but was never opened, so delete-on-close cannot remove it and it is deleted by name.
        failure = LastErrorOf("CreateFileW");
        ::DeleteFileW(path);
    }
    return file;
}

// The inheritable handle a started program writes `output` to; none for
// None, and none with `failure` saying why when it cannot be made.
fw::KernelHandle OpenOutput(Output output, std::string& failure) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    switch (output) {
        case Output::None:
            return {};
        case Output::Captured:
            return TemporaryFile(GENERIC_READ | GENERIC_WRITE, inherit, failure);
        case Output::Refusing:
            return TemporaryFile(GENERIC_READ, inherit, failure);
        case Output::ClosedPipe: {
            HANDLE read = nullptr;
            HANDLE write = nullptr;
            if (!::CreatePipe(&read, &write, &inherit, 0)) {
                failure = LastErrorOf("CreatePipe");
                return {};
            }
            // Were it still open, the program's writes would go into the pipe's buffer instead of
            // failing; being inheritable, it would also pass to the program itself.
            const fw::KernelHandle readingEnd(read);  // closed before the program starts
            return fw::KernelHandle(write);
        }
    }
    return {};
}

// Everything written to a Captured output file, from its start.
std::string ReadFromStart(const fw::KernelHandle& file) {
    std::string bytes;
    // The program's inherited handle shares this file position, which stands after its last write,
    // so without the move back to 0 nothing would be read.
    if (!file.IsOpen() || ::SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        return bytes;
    }
    char chunk[4096];
    DWORD got = 0;
    // A successful read of 0 bytes marks the end of the file: 5000 bytes arrive as 4096, then 904,
    // then 0.
    while (::ReadFile(file.Get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        bytes.append(chunk, got);
    }
    return bytes;
}

// EnumWindows calls this for each top-level window, and TRUE keeps it going, so a program with
// several windows has them all asked. The message is posted, not sent, so a program that no longer
// handles messages cannot hold up the caller.
BOOL CALLBACK AskToCloseIfOf(HWND window, LPARAM processId) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId) && ::IsWindowVisible(window)) {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

}  // namespace

ChildProcess::ChildProcess(const ProcessStart& start) {
    std::string failure;
    m_out = OpenOutput(start.out, failure);
    // The text decides, not the handle: Output::None gives an unopened handle too, and that is no
    // failure.
    if (!failure.empty()) {
        m_failure = "not started: its standard output could not be made: " + failure;
        return;
    }
    m_err = OpenOutput(start.err, failure);
    if (!failure.empty()) {
        m_failure = "not started: its standard error could not be made: " + failure;
        return;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    const bool redirected = start.out != Output::None || start.err != Output::None;
    if (redirected) {
        // The flag covers all three standard handles, so a redirected program gets no standard
        // input: hStdInput stays null from the zeroed structure.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = m_out.Get();
        startup.hStdError = m_err.Get();
    }
    // The quotes keep a path with spaces in one piece, while the arguments are added as they are,
    // so the caller quotes them where needed: "C:\a b\t.exe" -x. The string is not const because
    // CreateProcessW may write into its command line.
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
        m_startTick = ::GetTickCount64();
    } else {
        // Kept for the comparison below, since making the message may change the last error.
        const DWORD error = ::GetLastError();
        m_failure = "not started: " + LastErrorOf("CreateProcessW");
        if (error == ERROR_INTERNAL_ERROR) {
            // Wine's word for a new process that ended before it was initialised.
            m_failure += ": it ended before it was initialised";
        }
    }
}

ChildProcess::~ChildProcess() {
    // The handles are members and close only after this body, so End can still wait on the
    // process.
    End();
}

HWND ChildProcess::VisibleWindow(const wchar_t* title, DWORD timeoutMs) const {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        // Other processes may have windows of the same title, so the search goes on after each
        // match until one belongs to this process and is visible.
        for (HWND window = ::FindWindowExW(nullptr, nullptr, nullptr, title); window != nullptr;
             window = ::FindWindowExW(nullptr, window, nullptr, title)) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == m_id && ::IsWindowVisible(window)) {
                return window;
            }
        }
        // The windows are searched before the time is checked, so a time-out of 0 still looks
        // once. The wait of 1 ms is both the pause between two searches and the check that the
        // program still runs.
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
        // At most 100 ms a turn: with 250 ms left it waits up to 100. The comparison keeps the
        // unsigned subtraction from wrapping once the end has passed, and the slice is then 0.
        const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(now < end ? end - now : 0, 100));
        if (::MsgWaitForMultipleObjects(1, &process, FALSE, slice, QS_ALLINPUT) == WAIT_OBJECT_0) {
            return true;
        }
        PumpMessages();
        // `now` was taken before the wait, so the process is looked at once more, with a slice of
        // 0, before the answer is false.
        if (now >= end) {
            return false;
        }
    }
}

void ChildProcess::Terminate(const std::string& why) {
    // Leaving early keeps an earlier "not started" text, and the exit code of a program that ended
    // by itself.
    if (!Started() || WaitForEnd(0)) {
        return;
    }
    const std::string because = why.empty() ? "" : why + ": ";
    const ULONGLONG ms = ::GetTickCount64() - m_startTick;
    if (!::TerminateProcess(Handle(), kNoExitCode)) {
        if (!WaitForEnd(0)) {  // else it ended by itself just before
            m_failure = because + "it could not be terminated: " + LastErrorOf("TerminateProcess");
        }
        return;
    }
    // With a reason it reads, for example, "it had not ended within its time-out of 500 ms:
    // terminated 503 ms after its start".
    m_failure = because + "terminated " + std::to_string(ms) + " ms after its start";
    // TerminateProcess only begins the end and returns at once; the exit code and the output are
    // final after this wait.
    if (!WaitForEnd(kEndTimeoutMs)) {
        m_failure += ", and still not ended " + std::to_string(kEndTimeoutMs) + " ms later";
    }
}

void ChildProcess::End() {
    // Makes a second call harmless, as when the destructor follows an explicit End. A program
    // without a visible window gets no request and is simply given the ten seconds before it is
    // terminated.
    if (!Started() || WaitForEnd(0)) {
        return;
    }
    ::EnumWindows(AskToCloseIfOf, static_cast<LPARAM>(m_id));
    if (!WaitForEnd(kEndTimeoutMs)) {
        Terminate("its windows were asked to close, and it had not ended " + std::to_string(kEndTimeoutMs) +
                  " ms later");
    }
}

DWORD ChildProcess::ExitCode() const {
    DWORD exitCode = kNoExitCode;
    if (!Started() || !::GetExitCodeProcess(Handle(), &exitCode)) {
        return kNoExitCode;
    }
    return exitCode;
}

std::string ChildProcess::Failure() const {
    DWORD exitCode = 0;
    // The exit code itself is dropped: the call only finds out whether ExitCode could read it. A
    // reason already remembered comes first.
    if (m_failure.empty() && Started() && !::GetExitCodeProcess(Handle(), &exitCode)) {
        return LastErrorOf("GetExitCodeProcess");
    }
    return m_failure;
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
        run.failure = child.Failure();
        return run;
    }
    // If the program ends by itself just after this wait, Terminate leaves it alone, and the run
    // keeps the program's own exit code and an empty failure.
    if (!child.WaitForEnd(timeoutMs, whileWaiting)) {
        // A handle that cannot be waited on ends the wait at once.
        child.Terminate(::WaitForSingleObject(child.Handle(), 0) == WAIT_FAILED
                            ? "the wait for its end failed: " + LastErrorOf("WaitForSingleObject")
                            : "it had not ended within its time-out of " + std::to_string(timeoutMs) + " ms");
    }
    run.exitCode = child.ExitCode();
    run.failure = child.Failure();
    // Only a Captured handle is a file the program could write to; the one of a ClosedPipe has no
    // start to go back to.
    if (start.out == Output::Captured) {
        run.out = child.CapturedOut();
    }
    if (start.err == Output::Captured) {
        run.err = child.CapturedErr();
    }
    return run;
}

std::string HowItEnded(const ProcessRun& run) {
    char code[16] = {};
    std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(run.exitCode));
    std::string text = "exit code " + std::to_string(run.exitCode) + " (" + code + ")";
    // A known failure goes before any reading of the number. Without one, 0xC0000005 (3221225477)
    // counts as an error status, while kNoExitCode, also above 0xC0000000, is kept out because a
    // program may return -1 itself.
    if (!run.failure.empty()) {
        text += ": " + run.failure;
    } else if (run.exitCode >= 0xC0000000u && run.exitCode != kNoExitCode) {
        text += ": an error status, as an unhandled exception leaves";
    }
    text += run.out.empty() ? "; standard output empty" : "; standard output:\n" + run.out;
    text += run.err.empty() ? "; standard error empty" : "; standard error:\n" + run.err;
    return text;
}

}  // namespace testing_support
