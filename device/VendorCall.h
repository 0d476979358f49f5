// Every call into the vendor's libraries goes through these. On 32-bit x86 the
// exports may be __cdecl or __stdcall, and nothing tells which (see
// portable/VendorApi.h): a mismatch would leave the stack pointer off by the
// arguments' size after every call. So on x86 each call goes through a small
// thunk that puts the arguments on the stack, calls, and then restores the
// stack pointer from its own frame, whichever of the two conventions the callee
// used. On x64 there is one convention, and the calls are plain.
#pragma once

#include <cstdint>
#include <type_traits>

#include "device/portable/VendorApi.h"

#if defined(__i386__) || defined(_M_IX86)
#define QRT48_VENDOR_CALL_THUNK 1
extern "C" {
// Calls `entry` with `count` 32-bit stack arguments, args[0] first, and returns
// what it left in EDX:EAX: a 64-bit result whole, a narrower one in the low
// part (EDX then holds whatever the callee left there). The stack pointer is
// the same afterwards whether the callee popped its arguments (__stdcall) or
// left them (__cdecl).
std::uint64_t qrt48_call_preserving_stack(const void* entry, const std::uint32_t* args, std::uint32_t count);
}
#endif

namespace device {

#ifdef QRT48_VENDOR_CALL_THUNK
namespace detail {
// Each argument as its 32-bit stack slot: a byte or 16-bit value takes a whole
// slot in both x86 conventions, and the callee reads its low part.
template <class T>
std::uint32_t Word(T* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}
inline std::uint32_t Word(std::uint32_t value) {
    return value;
}
}  // namespace detail
#endif

// Calls the vendor's entry point `fn` with `args`, as its type declares them.
template <class R, class... Params, class... Args>
R CallVendor(R(QRT48_VENDOR_CDECL* fn)(Params...), Args... args) {
    static_assert(sizeof...(Params) == sizeof...(Args), "one argument for each parameter");
#ifdef QRT48_VENDOR_CALL_THUNK
    const std::uint32_t words[] = {detail::Word(static_cast<Params>(args))...};
    const std::uint64_t result =
        qrt48_call_preserving_stack(reinterpret_cast<const void*>(fn), words, sizeof...(Args));
    if constexpr (!std::is_void_v<R>) {
        return static_cast<R>(result);  // a type of 32 bits or fewer: its part of EAX
    }
#else
    return fn(static_cast<Params>(args)...);
#endif
}

}  // namespace device
