// devsim's standard output and error: whole lines of wide text, written as
// fw::WriteConsoleText writes (UTF-8 to a file or pipe, Unicode text to a
// console). The C++ runtime's
// own wide streams convert through the "C" locale and stop for good at the
// first character outside Latin-1, cutting the line and all that follows.
#pragma once

#include <windows.h>

#include <streambuf>
#include <string>

namespace sim {

class LineOutput : public std::wstreambuf {
public:
    explicit LineOutput(HANDLE handle);
    ~LineOutput() override;
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const wchar_t* text, std::streamsize count) override;
    int sync() override;

private:
    // Writes what is held; false when the handle refused it.
    bool Flush();

    HANDLE m_handle;
    std::wstring m_line;  // the text since the last line end
};

}  // namespace sim
