// The baseline window of the benchmark's comparisons: a dialog with no
// controls whose procedure handles nothing.
#pragma once

#include <windows.h>

namespace bench {

HWND CreateBareDialog(HWND parent, DWORD style);

}  // namespace bench
