// C++-decorated names as a person reads them, for the loader's trace, through
// the system's UnDecorateSymbolName. dbghelp.dll is loaded from System32 the
// first time a decorated name is met, so a program whose libraries have plain
// names never loads it; it is released with the object.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "framework/Module.h"

namespace device {

class SymbolUndecorator {
public:
    // Longer names are not given to UnDecorateSymbolName, which follows a
    // name's nesting on the stack: a name thousands of templates deep
    // overflows it and ends the program. One of this length nests at most a
    // hundred deep, and its reading mostly fits the output buffer; every
    // signature of the vendor's functions is far shorter.
    static constexpr std::size_t kLongestName = 511;

    // e.g. "void __cdecl Scsi_I2CM_Read(void *,unsigned char,...)" for
    // "?Scsi_I2CM_Read@@YAHPAXEEIGPAE@Z"; empty when dbghelp.dll cannot be
    // loaded, the name is longer than kLongestName, or it does not
    // undecorate the name.
    std::string Undecorate(const std::string& decorated);

private:
    using UnDecorateFn = DWORD(WINAPI*)(PCSTR name, PSTR output, DWORD length, DWORD flags);

    bool m_tried = false;
    fw::ModuleHandle m_dbghelp;
    UnDecorateFn m_undecorate = nullptr;
};

}  // namespace device
