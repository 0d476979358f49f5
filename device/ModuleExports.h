// The names a loaded module exports, for the loader's search among a library's
// exports by what their names say (device/portable/ExportNames.h), and for its
// trace; and the function behind each name, found through its own entry of the
// export table.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace device {

struct ModuleExports {
    // In the order of the module's export table (sorted by name, as the
    // system's own lookup needs), each with its index into the table of
    // addresses.
    std::vector<std::string> names;
    std::vector<DWORD> indexes;
    // What of the table of names could not be read, each as the trace says
    // why ("export name 1 of 4 lies beyond the image ..."): a damaged entry
    // hides only itself.
    std::vector<std::string> skipped;
};

// Read from the image in memory, within the image's bounds.
ModuleExports ReadModuleExports(HMODULE module);

// The export `name` of `exports`: its address, found by its place in the
// table of addresses (so that a damaged or unsorted name table cannot send
// the system's search astray), or null when the system cannot give it; and,
// for an export the table forwards to another library's function, that
// function as the table names it ("OTHER.Function").
struct ExportAddress {
    FARPROC address = nullptr;
    DWORD error = ERROR_SUCCESS;  // the system's, when there is no address
    std::optional<std::string> forwardedTo;
};
ExportAddress FindExportAddress(HMODULE module, const ModuleExports& exports, std::string_view name);

}  // namespace device
