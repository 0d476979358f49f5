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
    EXPECT_NE(canary >> 32, 0u) << "a 64-bit canary has random high bits";
    EXPECT_EQ(canary & 0xFFu, 0u) << "a zero low byte stops string copies at the canary";
}

TEST(StackProtectorDeathTest, AFailedCheckEndsTheProcess) {
    EXPECT_DEATH(__stack_chk_fail(), "");
}

}  // namespace

#endif
