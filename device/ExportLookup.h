// The one way the loader finds a vendor library's entry points: the list
// functions under the prefix their names share (device/portable/ExportNames.h),
// and each entry point under each name a build may have given it, in this
// order: the plain name, the __stdcall-decorated "_NAME@N", and the one C++
// function of that name among the library's exports, whose signature must fit
// the call (device/portable/DecoratedSignature.h). Each entry point gets a
// trace line: the export it was found as, with its signature when the name is
// C++; or, when it is not there or cannot be called, why, and what the library
// exports.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/portable/ExportNames.h"
#include "device/ModuleExports.h"
#include "device/SymbolUndecoration.h"

namespace device {

class ExportLookup {
public:
    // `library` names the module in the trace, e.g. "P2pdSCSICommon.dll";
    // `exports` are its exports as read from it.
    ExportLookup(HMODULE module, std::wstring library, const ModuleExports& exports);
    ExportLookup(const ExportLookup&) = delete;
    ExportLookup& operator=(const ExportLookup&) = delete;

    // The other library's list-function prefixes, for when this one's do not
    // settle which is the vendor's; nothing when that library is not there.
    struct Peer {
        std::wstring library;
        std::function<std::optional<std::vector<std::string>>()> prefixes;
    };

    // The prefix that the list functions `entries` share in this library;
    // nothing when they have none, or when it cannot tell which (each with
    // a trace line).
    std::optional<std::string> ChoosePrefix(std::span<const EntryPoint* const> entries, const Peer& peer);

    struct Found {
        FARPROC address = nullptr;  // null when not found or not usable (not code, among others)
        CallShape call;             // what a C++ name says; the contract's defaults for the others
    };
    // A transfer by its name, or a list function under `prefix`.
    Found Find(const EntryPoint& entry, std::string_view prefix = {});

    // The entry points not found, e.g. "Scsi_I2CM_Read, Scsi_I2CM_Write".
    const std::wstring& Missing() const { return m_missing; }
    // Those found but not to be called: a signature that does not fit,
    // overloads, prefixes that do not settle.
    const std::wstring& Unusable() const { return m_unusable; }

private:
    void TraceFound(const EntryPoint& entry, std::string_view exportName, const std::wstring& what) const;
    void TraceRefused(const EntryPoint& entry, const ExportChoice& choice);
    // An export that is there but gives nothing to call: a forward the system
    // cannot follow, or an address that is not code.
    void TraceUncallable(const EntryPoint& entry, std::string_view exportName, const std::wstring& why);
    void TraceNotFound(const EntryPoint& entry, const std::string& name);
    // dbghelp's reading of a C++ name, or why there is none.
    std::wstring Signature(std::string_view decorated);
    static void Add(std::wstring& list, const std::string& name);

    HMODULE m_module;
    std::wstring m_library;
    const ModuleExports& m_table;
    std::span<const std::string> m_exports;  // its names
    SymbolUndecorator m_undecorator;
    std::wstring m_missing;
    std::wstring m_unusable;
};

}  // namespace device
