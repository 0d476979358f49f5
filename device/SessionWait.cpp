#include "device/SessionWait.h"

#include <windows.h>

#include <chrono>

namespace device {
namespace {
std::uint32_t g_waitScalePercent = 100;
std::uint64_t g_requestedTotal = 0;
}  // namespace

void SessionWait(std::uint32_t milliseconds) {
    g_requestedTotal += milliseconds;
    const std::uint64_t scaled = std::uint64_t{milliseconds} * g_waitScalePercent / 100;
    // Sleep may end up to a clock tick before the pause is over by the
    // steady clock's measure; the device is given the whole pause.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(scaled);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        ::Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count()));
    }
}

std::uint32_t SetSessionWaitScale(std::uint32_t percent) {
    const std::uint32_t previous = g_waitScalePercent;
    g_waitScalePercent = percent;
    return previous;
}

std::uint64_t RequestedSessionWaitTotal() { return g_requestedTotal; }

}  // namespace device
