// The names under which the vendor's libraries may export their entry points.
// Without the vendor's header, the program cannot know how the libraries were
// built, and each build names its exports differently:
//  - plain, "GetBridgeCDROMHandle": extern "C" with a .def file, or __cdecl;
//  - "_GetBridgeCDROMHandle@4": extern "C" __stdcall without a .def file;
//  - "?GetBridgeCDROMHandle@@YAXAAVCPtrArray@@@Z": a C++ function, whose
//    decorated name also gives its parameters' types, and so the list's.
// No Windows headers: the export names come from the caller.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/HandleListLayout.h"

namespace device {

// One of the libraries' entry points, as the program calls it.
struct EntryPoint {
    std::string_view name;
    unsigned parameters;  // each takes one stack slot
    bool takesList;       // its first parameter is the handle list
};

inline constexpr EntryPoint kGetBridgeCDROMHandle{"GetBridgeCDROMHandle", 1, true};
inline constexpr EntryPoint kScsiRead{"Scsi_I2CM_Read", 6, false};
inline constexpr EntryPoint kScsiWrite{"Scsi_I2CM_Write", 6, false};
inline constexpr EntryPoint kGetBridgeUVCHandle{"GetBridgeUVCHandle", 3, true};
inline constexpr EntryPoint kCloseBridgeUVCHandle{"CloseBridgeUVCHandle", 1, true};
inline constexpr EntryPoint kUvcRead{"UVC_I2CM_Read", 6, false};
inline constexpr EntryPoint kUvcWrite{"UVC_I2CM_Write", 6, false};

// The bytes of arguments an __stdcall name counts: one slot of the pointer
// width for each parameter, bytes and 16-bit values included.
std::size_t StdcallArgumentBytes(const EntryPoint& entry, unsigned pointerWidth);

// "_NAME@N", the __stdcall decoration. x86 compilers write it; no x64 compiler
// does, but a .def file may, and then N counts 8-byte slots.
std::string StdcallName(const EntryPoint& entry, unsigned pointerWidth);

// What a C++-decorated name says of the function behind it.
struct DecoratedFunction {
    // The list layouts its first parameter's type allows: class CPtrArray &
    // allows the CPtrArray, class std::vector<void *,...> & either vector; any
    // other type, or an entry point without a list, allows all.
    ListLayouts listLayouts = ListLayouts::All();
    bool stdcall = false;  // __stdcall rather than __cdecl
};

// When `exportName` is the C++-decorated name of `entry`: a function outside
// any class or namespace, __cdecl or __stdcall (which the program's call
// survives), with parameters. Nothing for any other name.
std::optional<DecoratedFunction> MatchDecoratedName(std::string_view exportName, const EntryPoint& entry);

// The C++-decorated export of `entry` among a library's export names.
struct DecoratedChoice {
    std::string_view exportName;  // empty when there is none, or more than one
    DecoratedFunction function;
    // When more than one matched: the overloads, between which the program
    // cannot choose.
    std::vector<std::string_view> overloads;
};
DecoratedChoice ChooseDecoratedExport(std::span<const std::string> exports, const EntryPoint& entry);

// The exports a trace shows when `name` is not found: those whose names
// contain it, or when none does, the first; at most `limit` either way.
struct ExportsShown {
    std::vector<std::string_view> names;
    bool containName = false;  // they contain the name
    std::size_t of = 0;        // how many contain it, or else how many exports there are
};
ExportsShown ExportsToShow(std::span<const std::string> exports, std::string_view name,
                           std::size_t limit = 20);

}  // namespace device
