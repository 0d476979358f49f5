// Whether an export's address is code that the program may call. A library
// may export a variable under an entry point's name (a .def file's DATA
// export): calling its address would execute its bytes, or fault on a page
// the system does not let run.
#pragma once

#include <optional>
#include <string>

namespace device {

// Nothing when `address` lies in a section that the module holding it marks
// executable, on a page the system maps executable; otherwise why not, as the
// trace says it: "it lies in the section .data of P2pdSCSICommon.dll, which
// is not executable".
std::optional<std::wstring> WhyNotCode(const void* address);

}  // namespace device
