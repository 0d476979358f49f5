// The device sessions' pauses: every session gives the device 500 ms between
// finding it and the transfer, the firmware read another 500 ms before it
// looks; one test keeps the real waits and times them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "SessionTestKinds.h"
#include "TestSupport.h"
#include "device/ResultMessages.h"
#include "device/SessionWait.h"

using namespace testing_support;
using session_kinds::kSessionKinds;
using session_kinds::SessionKind;

namespace {

// Sets the share of each pause that is really waited for one scope.
class WaitScale {
public:
    explicit WaitScale(std::uint32_t percent) : m_previous(device::SetSessionWaitScale(percent)) {}
    ~WaitScale() { device::SetSessionWaitScale(m_previous); }
    WaitScale(const WaitScale&) = delete;
    WaitScale& operator=(const WaitScale&) = delete;

private:
    std::uint32_t m_previous;
};

double NowMs() {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER counter{};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The pauses one run of `kind` requested, at whatever scale.
std::uint64_t RequestedWaits(const SessionKind& kind) {
    const std::uint64_t before = device::RequestedSessionWaitTotal();
    kind.run();
    return device::RequestedSessionWaitTotal() - before;
}

TEST(SessionWait, EverySessionReallyWaitsItsPauses) {
    SetDevice();
    const WaitScale realWaits(100);
    for (const SessionKind& kind : kSessionKinds) {
        SCOPED_TRACE(kind.name);
        const double start = NowMs();
        const int result = kind.run();
        const double elapsed = NowMs() - start;
        EXPECT_EQ(result, kind.found.result);
        EXPECT_GE(elapsed, static_cast<double>(kind.waitsMs));
    }
}

struct DeviceCase {
    const char* name;
    void (*set)(sim::State&);
    std::uint32_t SessionKind::*waits;
};

// The pauses depend on whether a device was found, not on the transport or
// on the transfer's outcome: a failing transfer has waited like a good one.
TEST(SessionWait, PausesAreMadeOnlyOnceTheDeviceIsFound) {
    const DeviceCase cases[] = {
        {"SCSI", [](sim::State&) {}, &SessionKind::waitsMs},
        {"UVC",
         [](sim::State& s) {
             s.scsi = false;
             s.uvc = true;
         },
         &SessionKind::waitsMs},
        {"failing transfer", [](sim::State& s) { s.failNext = 1; }, &SessionKind::waitsMs},
        {"no device", [](sim::State& s) { s.scsi = false; }, &SessionKind::notFoundWaitsMs},
    };
    const std::unique_ptr<Main_page> window = CreateMainWindow();
    for (const DeviceCase& c : cases) {
        for (const SessionKind& kind : kSessionKinds) {
            SCOPED_TRACE(std::string(c.name) + " " + kind.name);
            SetDevice(c.set);
            ModalWatcher warning(
                device::kWarningCaption);  // the button mode read's box when there is no device
            EXPECT_EQ(RequestedWaits(kind), kind.*c.waits);
        }
    }
}

}  // namespace
