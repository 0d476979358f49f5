// Counts the C++ heap allocations (every form of operator new) made by the
// whole benchmark process, the program's code included: it is linked
// statically, so the replaced global operator new serves it too. Allocations
// made inside the system's DLLs (HeapAlloc, the C runtime's malloc) are not
// seen.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t AllocationsSoFar();

}  // namespace bench
