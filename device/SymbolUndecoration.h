// C++-decorated names as a person reads them, for the loader's trace, through
// the system's UnDecorateSymbolName. dbghelp.dll is loaded from System32 the
// first time a decorated name is met, so a program whose libraries have plain
// names never loads it; it is released with the object.
#pragma once

#include <windows.h>

#include <string>

#include "framework/Module.h"

namespace device {

class SymbolUndecorator {
public:
    // e.g. "void __cdecl GetBridgeCDROMHandle(class CPtrArray &)" for
    // "?GetBridgeCDROMHandle@@YAXAAVCPtrArray@@@Z"; empty when dbghelp.dll
    // cannot be loaded or does not undecorate the name.
    std::string Undecorate(const std::string& decorated);

private:
    using UnDecorateFn = DWORD(WINAPI*)(PCSTR name, PSTR output, DWORD length, DWORD flags);

    bool m_tried = false;
    fw::ModuleHandle m_dbghelp;
    UnDecorateFn m_undecorate = nullptr;
};

}  // namespace device
