// The stack protector's runtime in the MinGW builds: the canary is seeded at
// start, and a failed check ends the process at once.
#include <gtest/gtest.h>

#include <cstdint>

#if defined(__MINGW32__)

extern "C" {
extern void* __stack_chk_guard;
[[noreturn]] void __stack_chk_fail(void);
}

namespace {

TEST(StackProtector, TheCanaryIsSeededAtStart) {
    const auto canary = reinterpret_cast<std::uintptr_t>(__stack_chk_guard);
    EXPECT_NE(canary, std::uintptr_t{0xFF0A0000u}) << "still the value before seeding";
    // Seeded across its whole width: a canary of 32 random bits in a 64-bit
    // word, or of 16 in a 32-bit one, would leave its upper half zero.
    constexpr int kHalf = sizeof(canary) * 4;
    EXPECT_NE(canary >> kHalf, 0u) << "the canary's upper half has no random bits";
    EXPECT_EQ(canary & 0xFFu, 0u) << "a zero low byte stops string copies at the canary";
}

TEST(StackProtectorDeathTest, AFailedCheckEndsTheProcess) {
    EXPECT_DEATH(__stack_chk_fail(), "");
}

}  // namespace

#endif
