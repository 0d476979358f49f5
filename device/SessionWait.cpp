#include "device/SessionWait.h"

#include <windows.h>

namespace device {
namespace {
std::uint32_t g_waitScalePercent = 100;
std::uint64_t g_requestedTotal = 0;
}  // namespace

void SessionWait(std::uint32_t milliseconds) {
    g_requestedTotal += milliseconds;
    const std::uint64_t scaled = std::uint64_t{milliseconds} * g_waitScalePercent / 100;
    if (scaled != 0) {
        ::Sleep(static_cast<DWORD>(scaled));
    }
}

std::uint32_t SetSessionWaitScale(std::uint32_t percent) {
    const std::uint32_t previous = g_waitScalePercent;
    g_waitScalePercent = percent;
    return previous;
}

std::uint64_t RequestedSessionWaitTotal() { return g_requestedTotal; }

}  // namespace device
