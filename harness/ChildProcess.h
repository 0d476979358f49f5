// The tool, devsim, qrt48ctl and the benchmark's baselines started as
// processes of their own, as a user or a script starts them: a command line,
// a working folder, standard output and error in files, and an end that is
// always waited for. A started program inherits this process's environment,
// QRT48_SIM_STATE among it, so it works on the same emulated device; set a
// variable around the start to give it another.
#pragma once

#include <windows.h>

#include <string>

#include "framework/KernelHandle.h"

namespace testing_support {

// Where a started program's standard output or error goes.
enum class Output {
    None,        // nowhere: the program has no such handle
    Captured,    // a temporary file, read back when the program has ended
    Refusing,    // a file open for reading only: every write fails, as on a full disk
    ClosedPipe,  // a pipe whose reading end is closed, as when the reader quit
};

// What to start, named member by member ({.exe = ..., .out = ...}): every
// member has an initializer, so a start names only what it needs.
struct ProcessStart {
    std::wstring exe{};            // the full path
    std::wstring arguments{};      // what follows the quoted path on the command line
    std::wstring workingFolder{};  // empty: this process's current folder
    Output out = Output::None;
    Output err = Output::None;
};

// What a waiting thread does meanwhile.
enum class WhileWaiting {
    Block,
    PumpMessages,  // handles this thread's messages, for a program that sends to its windows
};

// It did not start, or did not end in time (and a program's own exit code
// -1: ChildProcess::Failure tells them apart).
inline constexpr DWORD kNoExitCode = 0xFFFFFFFF;

// A program started without a console window. At scope end, if it still runs,
// its windows are asked to close and it is terminated if that does not end it.
// It is not started when a Captured or Refusing output cannot be made: it
// would run with nowhere to write.
class ChildProcess {
public:
    explicit ChildProcess(const ProcessStart& start);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_process.IsOpen(); }
    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process.Get(); }

    // Its visible top-level window titled `title`, waited for up to
    // `timeoutMs`, looked for every millisecond; null when none showed or the
    // program ended first.
    HWND VisibleWindow(const wchar_t* title, DWORD timeoutMs) const;

    // Whether it ended within `timeoutMs`.
    bool WaitForEnd(DWORD timeoutMs, WhileWaiting whileWaiting = WhileWaiting::Block) const;
    // Ends it with kNoExitCode, when it still runs, and remembers that it was
    // ended, how long after its start, and `why` (e.g. "it had not ended
    // within its time-out of 500 ms").
    void Terminate(const std::string& why = {});
    // Asks its top-level windows to close, then terminates it if it has not
    // ended within ten seconds.
    void End();
    // Its exit code once it has ended; STILL_ACTIVE before, kNoExitCode when
    // it did not start or was terminated.
    DWORD ExitCode() const;
    // Why its exit code is not its own, in words for a failure message: it
    // did not start (an output that could not be made, or CreateProcessW's
    // error), it was terminated (after how long), or the code could not be
    // read. Empty when it ended by itself, and while it runs.
    std::string Failure() const;

    // The bytes it wrote so far to its standard output or error, when
    // that is Captured.
    std::string CapturedOut() const;
    std::string CapturedErr() const;

private:
    fw::KernelHandle m_process;
    fw::KernelHandle m_thread;
    DWORD m_id = 0;
    ULONGLONG m_startTick = 0;
    fw::KernelHandle m_out;
    fw::KernelHandle m_err;
    std::string m_failure;  // why it did not start, or why it was terminated
};

// What a program run to its end did.
struct ProcessRun {
    DWORD exitCode = kNoExitCode;
    std::string out;      // the bytes of a Captured standard output
    std::string err;      // and of a Captured standard error
    std::string failure;  // ChildProcess::Failure: "" when it ended by itself
};

// Runs a program to its end; one that has not ended after `timeoutMs` is
// terminated.
ProcessRun RunProcess(const ProcessStart& start, DWORD timeoutMs,
                      WhileWaiting whileWaiting = WhileWaiting::Block);

// How a run ended, for the message of a test that checks its exit code: the
// code, why it is not the program's own when it is not, and what the
// program wrote; e.g. "exit code 4294967295 (0xFFFFFFFF): not started:
// CreateProcessW failed: ...; standard output empty; ...".
std::string HowItEnded(const ProcessRun& run);

}  // namespace testing_support
