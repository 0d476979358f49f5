// The names under which the vendor's libraries may export their entry points.
// Without the vendor's header, the program cannot know how the libraries were
// built, and each build names its exports differently (here for the four
// transfers' Scsi_I2CM_Read):
//  - plain, "Scsi_I2CM_Read": extern "C" with a .def file, or __cdecl;
//  - "_Scsi_I2CM_Read@24": extern "C" __stdcall without a .def file, N the
//    bytes of arguments;
//  - "?Scsi_I2CM_Read@@YAHPAXEEIGPAE@Z": a C++ function, whose decorated
//    name also gives its parameters' types (device/portable/DecoratedSignature.h).
// The three list functions carry the vendor's own name between a fixed head
// and tail: "Get" + P + "CDROMHandle" in the SCSI library, "Get" + P +
// "UVCHandle" and "Close" + P + "UVCHandle", with the same P, in the UVC
// library. The program holds only the heads and tails and finds P among the
// library's exports at run time.
// No Windows headers: the export names come from the caller.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/portable/DecoratedSignature.h"

namespace device {

// One of the libraries' entry points, as the program calls it: a transfer by
// its name, a list function by the head and tail around the vendor's prefix.
struct EntryPoint {
    Role role;
    std::string_view head;  // a transfer's whole name
    std::string_view tail;  // empty for a transfer
};

inline constexpr EntryPoint kScsiSearch{Role::ScsiSearch, "Get", "CDROMHandle"};
inline constexpr EntryPoint kScsiRead{Role::Transfer, "Scsi_I2CM_Read", ""};
inline constexpr EntryPoint kScsiWrite{Role::Transfer, "Scsi_I2CM_Write", ""};
inline constexpr EntryPoint kUvcSearch{Role::UvcSearch, "Get", "UVCHandle"};
inline constexpr EntryPoint kUvcClose{Role::UvcClose, "Close", "UVCHandle"};
inline constexpr EntryPoint kUvcRead{Role::Transfer, "UVC_I2CM_Read", ""};
inline constexpr EntryPoint kUvcWrite{Role::Transfer, "UVC_I2CM_Write", ""};

// Whether the entry point's name carries the vendor's prefix.
inline bool HasPrefix(const EntryPoint& entry) {
    return entry.role != Role::Transfer;
}

// The entry point's name with the prefix `prefix` (a transfer's name as it
// is), e.g. "GetXCDROMHandle" for "X".
std::string NameWith(const EntryPoint& entry, std::string_view prefix);

// How the trace names the entry point: "Get*CDROMHandle", or a transfer's name.
std::string Pattern(const EntryPoint& entry);

// What a trace searches the exports for when the entry point is missing:
// the tail of a list function ("CDROMHandle"), or a transfer's name.
std::string_view SearchText(const EntryPoint& entry);

// The bytes of arguments an __stdcall name counts: one slot of the pointer
// width for each parameter, bytes and 16-bit values included.
std::size_t StdcallArgumentBytes(Role role, unsigned pointerWidth);

// "_NAME@N", the __stdcall decoration. x86 compilers write it; no x64 compiler
// does, but a .def file may, and then N counts 8-byte slots.
std::string StdcallName(std::string_view name, Role role, unsigned pointerWidth);

enum class Naming : std::uint8_t { Plain, Stdcall, Decorated };

// An export name read as one of the three namings.
struct ExportForm {
    Naming naming = Naming::Plain;
    std::string_view identifier;  // the function's name within it
    // Stdcall: the digits of N. Decorated: what follows "?NAME@@", which
    // starts with 'Y' (a function outside any class or namespace).
    std::string_view rest;
};
// Nothing for a name of none of them: a C++ name of a member, a variable or
// a function in a namespace, or a name with nothing before its '@'.
std::optional<ExportForm> ReadExportForm(std::string_view exportName);

// P, when `identifier` is the entry point's head + P + tail and P is letters,
// digits and underscores (none at all included). Nothing for a transfer.
std::optional<std::string_view> PrefixOf(std::string_view identifier, const EntryPoint& entry);

// The prefixes under which `exports` hold the list function `entry`, under
// any naming; sorted, each once.
std::vector<std::string> PrefixesOf(std::span<const std::string> exports, const EntryPoint& entry);

// The exports that name the list function `entry` under some prefix.
std::vector<std::string_view> ExportsOfShape(std::span<const std::string> exports, const EntryPoint& entry);

// The prefix of a library's list functions: `entries` are those the library
// holds (the SCSI search, or the UVC search and close), which must share it.
struct PrefixChoice {
    enum class Outcome : std::uint8_t {
        Chosen,     // one prefix: `prefix`
        Missing,    // `missing` is under no prefix at all
        NoCommon,   // each is there, but under no prefix they share
        Ambiguous,  // `candidates` all fit; the other library may settle it (SettleByPeer)
    };
    Outcome outcome = Outcome::Missing;
    std::string prefix;
    std::vector<std::string> candidates;
    std::vector<const EntryPoint*> missing;
};
PrefixChoice ChoosePrefix(std::span<const std::string> exports, std::span<const EntryPoint* const> entries);

// Both libraries come from one vendor: of `candidates`, the one prefix that
// `peer` (the other library's, PrefixesOf) holds too; nothing when none or
// several do.
std::optional<std::string> SettleByPeer(std::span<const std::string> candidates,
                                        std::span<const std::string> peer);

// The export that is the function `name` for `role`, under the first naming
// that has it: the plain name, then "_NAME@N", then the one C++ function of
// that name, whose signature must fit the call.
struct ExportChoice {
    enum class Outcome : std::uint8_t {
        Found,       // `exportName`, as `naming`, called as `call` says
        Missing,     // under none of the namings
        Refused,     // `exportName` is the function, but the program cannot call it: `refusal`
        Overloaded,  // several C++ functions of the name: `overloads`
    };
    Outcome outcome = Outcome::Missing;
    std::string_view exportName;
    Naming naming = Naming::Plain;
    CallShape call;
    std::string refusal;
    std::vector<std::string_view> overloads;
};
ExportChoice FindExport(std::span<const std::string> exports, std::string_view name, Role role,
                        unsigned pointerWidth);

// The exports a trace shows when a function is not found: those whose names
// contain `text`, or when none does, the first; at most `limit` either way.
struct ExportsShown {
    std::vector<std::string_view> names;
    bool containName = false;  // they contain the text
    std::size_t of = 0;        // how many contain it, or else how many exports there are
};
ExportsShown ExportsToShow(std::span<const std::string> exports, std::string_view text,
                           std::size_t limit = 20);

// An export name as a trace line shows it: whole up to `limit` characters,
// otherwise its start and its length, so that a name of thousands of
// characters does not flood the trace.
std::string ShownName(std::string_view name, std::size_t limit = 160);

}  // namespace device
