// The one way the loader finds a vendor library's entry points: under each
// name a build may have given them (device/ExportNames.h), in this order: the
// plain name, the __stdcall-decorated "_NAME@N", and the one C++ function of
// that name among the library's exports. Each entry point gets a trace line:
// the export it was found as, with its signature when the name is C++; or,
// when it is not there, what the library exports instead.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "device/ExportNames.h"
#include "device/HandleListLayout.h"
#include "device/SymbolUndecoration.h"

namespace device {

class ExportLookup {
public:
    // `library` names the module in the trace, e.g. "P2pdSCSICommon.dll".
    ExportLookup(HMODULE module, std::wstring library);
    ExportLookup(const ExportLookup&) = delete;
    ExportLookup& operator=(const ExportLookup&) = delete;

    struct Found {
        FARPROC address = nullptr;  // null when not found
        // What a C++ name says of the list; all layouts for other names.
        ListLayouts listLayouts = ListLayouts::All();
    };
    Found Find(const EntryPoint& entry);

    // The entry points not found so far, e.g. "Scsi_I2CM_Read, Scsi_I2CM_Write".
    const std::wstring& Missing() const { return m_missing; }

private:
    // The library's export names, read on the first search that needs them.
    const std::vector<std::string>& Exports();
    void TraceFound(const EntryPoint& entry, const std::string& exportName, const std::wstring& what) const;
    void TraceNotFound(const EntryPoint& entry, const std::string& stdcallName,
                       const DecoratedChoice& choice);

    HMODULE m_module;
    std::wstring m_library;
    std::optional<std::vector<std::string>> m_exports;
    SymbolUndecorator m_undecorator;
    std::wstring m_missing;
};

}  // namespace device
