// devsim: plugs, unplugs, sets up and inspects the emulated device from the
// command line, e.g. "devsim plug --uvc --fw 9" or "devsim get 0x11".
#include <windows.h>

#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "sim/DevsimCommand.h"
#include "sim/LineOutput.h"

int wmain(int argc, wchar_t* argv[]) {
    sim::LineOutput outLines(::GetStdHandle(STD_OUTPUT_HANDLE));
    sim::LineOutput errLines(::GetStdHandle(STD_ERROR_HANDLE));
    std::wostream out(&outLines);
    std::wostream err(&errLines);
    try {
        const std::vector<std::wstring> args(argv + 1, argv + argc);
        return sim::RunDevsim(args, out, err);
    } catch (const std::exception& error) {
        err << L"devsim: " << error.what() << L'\n';
        return 1;
    }
}
