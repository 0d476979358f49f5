#include "device/SessionWait.h"

#include <windows.h>

#include <chrono>
#include <utility>

namespace device {
namespace {
std::uint32_t g_waitScalePercent = 100;
std::uint64_t g_requestedTotal = 0;
SessionWaitObserver g_observer = nullptr;
}  // namespace

void SessionWait(std::uint32_t milliseconds) {
    g_requestedTotal += milliseconds;
    if (g_observer != nullptr) {
        g_observer();
    }
    const std::uint64_t scaled = std::uint64_t{milliseconds} * g_waitScalePercent / 100;
    // The device is given the whole pause and no more than needed: Sleep may
    // wake a clock tick early or late, so it covers all but the last
    // milliseconds and the rest is waited out by yielding.
    using Clock = std::chrono::steady_clock;
    constexpr auto kYieldSpan = std::chrono::milliseconds(2);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(scaled);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        const auto remaining = end - now;
        if (remaining > kYieldSpan) {
            ::Sleep(static_cast<DWORD>(
                std::chrono::floor<std::chrono::milliseconds>(remaining - kYieldSpan).count()));
        } else {
            ::Sleep(0);
        }
    }
}

std::uint32_t SetSessionWaitScale(std::uint32_t percent) {
    const std::uint32_t previous = g_waitScalePercent;
    g_waitScalePercent = percent;
    return previous;
}

std::uint64_t RequestedSessionWaitTotal() {
    return g_requestedTotal;
}

SessionWaitObserver SetSessionWaitObserverForTests(SessionWaitObserver observer) {
    return std::exchange(g_observer, observer);
}

}  // namespace device
