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

// It did not start, or did not end in time.
inline constexpr DWORD kNoExitCode = 0xFFFFFFFF;

// A program started without a console window. At scope end, if it still runs,
// its windows are asked to close and it is terminated if that does not end it.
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
    void Terminate();
    // Asks its top-level windows to close, then terminates it if it has not
    // ended within ten seconds.
    void End();
    // Its exit code once it has ended; STILL_ACTIVE before, kNoExitCode when
    // it did not start or was terminated.
    DWORD ExitCode() const;

    // The bytes it wrote so far to its standard output or error, when
    // that is Captured.
    std::string CapturedOut() const;
    std::string CapturedErr() const;

private:
    fw::KernelHandle m_process;
    fw::KernelHandle m_thread;
    DWORD m_id = 0;
    fw::KernelHandle m_out;
    fw::KernelHandle m_err;
};

// What a program run to its end did.
struct ProcessRun {
    DWORD exitCode = kNoExitCode;
    std::string out;  // the bytes of a Captured standard output
    std::string err;  // and of a Captured standard error
};

// Runs a program to its end; one that has not ended after `timeoutMs` is
// terminated.
ProcessRun RunProcess(const ProcessStart& start, DWORD timeoutMs,
                      WhileWaiting whileWaiting = WhileWaiting::Block);

}  // namespace testing_support
