// How the stand-in libraries declare their exports. Each library is built
// several times, once for each way the vendor's build might name its exports
// (sim/CMakeLists.txt); the build whose names say __stdcall is __stdcall on
// x86, where that decides who pops the arguments.
#pragma once

#include "device/portable/VendorApi.h"

#if defined(QRT48_SIM_STDCALL) && (defined(__i386__) || defined(_M_IX86))
#define QRT48_SIM_CALL __stdcall
#else
#define QRT48_SIM_CALL QRT48_VENDOR_CDECL
#endif

namespace sim {

// Compiles only when an export and the program's type for it take the same
// parameters and give the same result, whichever convention each names.
template <class R, class... Params>
constexpr bool SameShape(R(QRT48_SIM_CALL*)(Params...), R(QRT48_VENDOR_CDECL*)(Params...)) {
    return true;
}

}  // namespace sim
