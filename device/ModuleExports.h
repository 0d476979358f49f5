// The names a loaded module exports, for the loader's search among a library's
// exports by what their names say (device/ExportNames.h), and for its trace.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace device {

// In the order of the module's export table (sorted by name, as the system's
// own lookup needs). Read from the image in memory, within the image's
// bounds: a damaged table gives the names before the damage.
std::vector<std::string> ExportedNames(HMODULE module);

}  // namespace device
