// The pauses of the device sessions. Every session waits through this one
// function, so that tests can shorten the waits and check that they are made.
#pragma once

#include <cstdint>

namespace device {

// Blocks the calling thread for the given pause (scaled, see below).
void SessionWait(std::uint32_t milliseconds);

// Tests only: the percentage of each requested pause that is really waited
// (100 by default, 0 for no waiting). Returns the previous scale.
std::uint32_t SetSessionWaitScale(std::uint32_t percent);

// Tests only: the sum of the pauses requested so far, unscaled.
std::uint64_t RequestedSessionWaitTotal();

// Tests only: `observer` runs at the start of every pause, in the middle of
// its session, so that a test sees what the user sees while the device works
// (null: nothing runs). Returns the previous observer.
using SessionWaitObserver = void (*)();
SessionWaitObserver SetSessionWaitObserverForTests(SessionWaitObserver observer);

}  // namespace device
