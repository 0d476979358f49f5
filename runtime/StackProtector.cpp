// The stack protector's runtime for the MinGW builds, in place of GCC's
// libssp. libssp seeds its canary through the CryptoAPI (CryptAcquireContext),
// which loads the cryptographic provider stack at the start of every program
// and DLL that carries it: some 50 ms under Wine, several on Windows. The
// system's random generator (RtlGenRandom, the source of rand_s) gives a canary
// of the same quality in microseconds.
//
// Built for MinGW only (MSVC has /GS and its own cookie), and without the
// protector itself: the constructor below replaces the canary that its own
// frame would be checked against on return.
#include <windows.h>

#include <ntsecapi.h>

#include <cstdint>

extern "C" {

// A terminator canary (a zero, a line feed and 0xFF stop most string copies)
// for anything that runs before the constructor below.
void* __stack_chk_guard = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xFF0A0000u));

// A smashed frame: nothing on this stack can be trusted, so no unwinding and
// no handlers; Windows records the fail-fast for error reporting.
[[noreturn]] void __stack_chk_fail(void) {
    ::RaiseFailFastException(nullptr, nullptr, 0);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_STACK_BUFFER_OVERRUN));
    for (;;) {
    }
}

}  // extern "C"

namespace {

// Only when the system's generator fails: the mix the Windows compilers' own
// security cookie starts from.
std::uintptr_t FallbackCanary() {
    FILETIME time{};
    ::GetSystemTimeAsFileTime(&time);
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    // Mixed in 64 bits, then folded to the pointer width of the build.
    std::uint64_t value = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) ^ time.dwLowDateTime;
    value ^= ::GetCurrentThreadId();
    value ^= static_cast<std::uint64_t>(::GetCurrentProcessId()) << 16;
    const auto count = static_cast<std::uint64_t>(counter.QuadPart);
    value ^= count << 32 ^ count;
    value ^= reinterpret_cast<std::uintptr_t>(&value);
    if constexpr (sizeof(std::uintptr_t) < sizeof(value)) {
        value ^= value >> 32;
    }
    return static_cast<std::uintptr_t>(value);
}

__attribute__((constructor)) void SeedStackGuard() {
    std::uintptr_t canary = 0;
    if (!::RtlGenRandom(&canary, sizeof(canary)) || canary == 0) {
        canary = FallbackCanary();
    }
    canary &= ~static_cast<std::uintptr_t>(0xFF);  // a zero low byte also stops string copies
    __stack_chk_guard = reinterpret_cast<void*>(canary);
}

}  // namespace
