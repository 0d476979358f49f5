// Every call into the vendor's libraries goes through these. On 32-bit x86 the
// exports may be __cdecl or __stdcall, and nothing tells which (see
// VendorApi.h): a mismatch would leave the stack pointer off by the arguments'
// size after every call. So on x86 each call goes through a small thunk that
// puts the arguments on the stack, calls, and then restores the stack pointer
// from its own frame, whichever of the two conventions the callee used. On x64
// there is one convention, and the calls are plain.
#pragma once

#include <cstdint>

#include "device/VendorApi.h"

#if defined(__i386__) || defined(_M_IX86)
#define QRT48_VENDOR_CALL_THUNK 1
extern "C" {
// Calls `entry` with `count` 32-bit stack arguments, args[0] first, and returns
// what it left in EAX. The stack pointer is the same afterwards whether the
// callee popped its arguments (__stdcall) or left them (__cdecl).
int qrt48_call_preserving_stack(const void* entry, const std::uint32_t* args, std::uint32_t count);
}
#endif

namespace device {

#ifdef QRT48_VENDOR_CALL_THUNK
namespace detail {
template <class Fn>
const void* EntryOf(Fn fn) {
    return reinterpret_cast<const void*>(fn);
}
template <class T>
std::uint32_t Word(T* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}
}  // namespace detail
#endif

inline void CallGetBridgeCDROMHandle(GetBridgeCDROMHandleFn fn, HandleList* list) {
#ifdef QRT48_VENDOR_CALL_THUNK
    const std::uint32_t args[] = {detail::Word(list)};
    qrt48_call_preserving_stack(detail::EntryOf(fn), args, 1);
#else
    fn(list);
#endif
}

inline void CallGetBridgeUVCHandle(GetBridgeUVCHandleFn fn, HandleList* list, const char* vendorId,
                                   const char* productId) {
#ifdef QRT48_VENDOR_CALL_THUNK
    const std::uint32_t args[] = {detail::Word(list), detail::Word(vendorId), detail::Word(productId)};
    qrt48_call_preserving_stack(detail::EntryOf(fn), args, 3);
#else
    fn(list, vendorId, productId);
#endif
}

inline void CallCloseBridgeUVCHandle(CloseBridgeUVCHandleFn fn, HandleList* list) {
#ifdef QRT48_VENDOR_CALL_THUNK
    const std::uint32_t args[] = {detail::Word(list)};
    qrt48_call_preserving_stack(detail::EntryOf(fn), args, 1);
#else
    fn(list);
#endif
}

// A byte or 16-bit argument takes a whole 32-bit stack slot in both x86
// conventions; the callee reads its low part.
inline int CallTransfer(I2CTransferFn fn, void* handle, std::uint8_t slave, std::uint8_t one,
                        std::uint32_t index, std::uint16_t length, std::uint8_t* buffer) {
#ifdef QRT48_VENDOR_CALL_THUNK
    const std::uint32_t args[] = {detail::Word(handle), slave, one, index, length, detail::Word(buffer)};
    return qrt48_call_preserving_stack(detail::EntryOf(fn), args, 6);
#else
    return fn(handle, slave, one, index, length, buffer);
#endif
}

}  // namespace device
