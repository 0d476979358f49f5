// What a device search found in the list the library filled: the handle to
// use, with a trace line that says how the list was read, e.g.
// "QRT48: SCSI search: 1 device, the list was a CPtrArray".
#pragma once

#include <string_view>

#include "device/HandleListLayout.h"
#include "device/VendorApi.h"

namespace device {

// The list's first handle; null when it holds none, or when it cannot be read
// as any of `allowed` (the trace then shows its first bytes). `search` names
// it in the trace: "SCSI" or "UVC".
void* FirstHandleFound(const HandleListBuffer& list, ListLayouts allowed, std::wstring_view search);

// Whether the library left the list as it got it, all zero.
bool IsUntouched(const HandleListBuffer& list);

}  // namespace device
