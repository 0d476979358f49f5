// The same thunk as VendorCallX86.S, for Microsoft's 32-bit compiler, which
// does not assemble GNU assembly. The instructions are those of the .S file;
// the function is naked, so its result is what the callee left in EDX:EAX.
#if defined(_MSC_VER) && defined(_M_IX86)

#include "device/VendorCall.h"

extern "C" __declspec(naked) std::uint64_t
    qrt48_call_preserving_stack(const void*, const std::uint32_t*, std::uint32_t) {
    __asm {
        push ebp
        mov ebp, esp
        push esi
        mov esi, [ebp + 12]
        mov ecx, [ebp + 16]
        lea edx, [ecx * 4]
        sub esp, edx
        and esp, -16
        xor edx, edx
    copy_next:
        cmp edx, ecx
        jae copied
        mov eax, [esi + edx * 4]
        mov [esp + edx * 4], eax
        inc edx
        jmp copy_next
    copied:
        call dword ptr [ebp + 8]
        lea esp, [ebp - 4]
        pop esi
        pop ebp
        ret
    }
}

#endif
