// devsim: plugs, unplugs, sets up and inspects the emulated device from the
// command line, e.g. "devsim plug --uvc --fw 9" or "devsim get 0x11".
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "sim/DevsimCommand.h"

int wmain(int argc, wchar_t* argv[]) {
    try {
        const std::vector<std::wstring> args(argv + 1, argv + argc);
        return sim::RunDevsim(args, std::wcout, std::wcerr);
    } catch (const std::exception& error) {
        std::wcerr << L"devsim: " << error.what() << L'\n';
        return 1;
    }
}
