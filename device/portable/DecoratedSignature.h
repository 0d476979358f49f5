// What the C++-decorated name of a vendor library's export says of the
// function behind it, checked against the call the program makes. A C++
// build of the libraries names each export with its parameters' types
// (MSVC's decoration), and the program calls it with the arguments of its
// own contract (VendorApi.h) whatever those types say: a function that takes
// other arguments, more or fewer of them, or objects the program cannot make
// would read them wrongly, and could corrupt memory. So every parameter is
// read and checked for the pointer width at hand, and a function whose
// signature does not fit is refused, with the reason.
//
// The reading follows MSVC's decoration of the types such a signature may
// hold (basic types, pointers, references, classes and templates, back
// references) to a fixed depth; anything beyond that or outside it is
// refused as unreadable. No Windows headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/portable/HandleListLayout.h"
#include "device/portable/TransferReturn.h"

namespace device {

// What the program calls an entry point for, which fixes the arguments it
// passes: the list functions take the handle list (and the UVC search two ID
// texts), the transfers six values.
enum class Role : std::uint8_t { ScsiSearch, UvcSearch, UvcClose, Transfer };

// How many arguments the program passes.
unsigned ParameterCount(Role role);

// The texts the UVC search is given: 8-bit ("3E1F") as the contract says,
// or UTF-16 (L"3E1F") when the library's signature declares wchar_t.
enum class IdTexts : std::uint8_t { Narrow, Wide };

// What the program learns from a signature that fits.
struct CallShape {
    // The list layouts its list parameter allows: class CPtrArray allows the
    // CPtrArray, class std::vector<void *,...> either vector, void * any.
    ListLayouts listLayouts = ListLayouts::All();
    IdTexts idTexts = IdTexts::Narrow;  // the UVC search's
    ReturnType returns{};               // a transfer's
    bool operator==(const CallShape&) const = default;
};

struct SignatureCheck {
    std::optional<CallShape> call;  // when the signature fits the call
    // Otherwise why not, as the trace gives it after "which does not fit the
    // call: ", e.g. "parameter 1, the handle, must be a data pointer or a
    // 64-bit integer".
    std::string refusal;
};

// Checks `signature`, what follows "?NAME@@" in the decorated name of a
// function outside any class or namespace (e.g. "YAXAAVCPtrArray@@@Z"), as
// the function the program calls for `role`. `pointerWidth` is 4 or 8: on
// x64 every pointer and reference carries __ptr64, on x86 none does.
SignatureCheck CheckSignature(std::string_view signature, Role role, unsigned pointerWidth);

// How deep the reading follows types within types (what a pointer points
// to, a template's arguments): deeper names are refused unread. A parameter
// is 1 deep; the void in std::vector<void *> & is 5 deep.
inline constexpr unsigned kMaxTypeDepth = 24;

}  // namespace device
