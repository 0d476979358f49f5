/* uint64_t qrt48_call_preserving_stack(const void* entry, const uint32_t* args, uint32_t count)
 *
 * 32-bit x86 only (see VendorCall.h). The callee may be __cdecl (leaves its
 * arguments on the stack) or __stdcall (pops them): both keep EBP and ESI, so
 * the stack pointer is restored from the frame, not from what the callee did.
 * Nothing after the call touches EAX or EDX, so a 64-bit result comes back
 * whole, in EDX:EAX as both conventions return it.
 * The arguments are copied to a 16-byte aligned block, which suits both the
 * Windows (4-byte) and the System V i386 (16-byte) stack alignment.
 */
#ifdef _WIN32
#define SYMBOL(name) _##name
#else
#define SYMBOL(name) name
#endif

    .text
    .globl SYMBOL(qrt48_call_preserving_stack)
#ifndef _WIN32
    .type qrt48_call_preserving_stack, @function
#endif
SYMBOL(qrt48_call_preserving_stack):
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    movl 12(%ebp), %esi        /* args */
    movl 16(%ebp), %ecx        /* count */
    leal 0(,%ecx,4), %edx
    subl %edx, %esp
    andl $-16, %esp
    xorl %edx, %edx
1:  cmpl %ecx, %edx
    jae 2f
    movl (%esi,%edx,4), %eax
    movl %eax, (%esp,%edx,4)
    incl %edx
    jmp 1b
2:  call *8(%ebp)
    leal -4(%ebp), %esp        /* whatever the callee popped */
    popl %esi
    popl %ebp
    ret

#ifndef _WIN32
    .size qrt48_call_preserving_stack, .-qrt48_call_preserving_stack
    .section .note.GNU-stack,"",@progbits
#endif
