// What a device search found in the list the library filled: the handle to
// use, with a trace line that says how the list was read, e.g.
// "QRT48: SCSI search: 1 device, the list was a CPtrArray".
#pragma once

#include <cstdint>
#include <string_view>

#include "device/portable/HandleListLayout.h"
#include "device/portable/VendorApi.h"

namespace device {

struct HandleFound {
    void* handle = nullptr;   // the device asked for; null when the list does not hold it
    std::uint32_t count = 0;  // the devices the list holds
};

// The list's handle at `wanted` (from 0), and how many it holds; none when
// it holds no device, or when it cannot be read as any of `allowed` (the
// trace then shows its first bytes). `search` names it in the trace: "SCSI"
// or "UVC".
HandleFound FindHandle(const HandleListBuffer& list, ListLayouts allowed, std::wstring_view search,
                       std::uint32_t wanted);

// Whether the library left the list as it got it, all zero.
bool IsUntouched(const HandleListBuffer& list);

}  // namespace device
