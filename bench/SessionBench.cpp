// Each session kind against the emulated device over SCSI, with the real
// waits: its wall time minus the waits it is meant to make is what the
// session itself costs (finding the device, the transfer, the report).
#include <cstdint>
#include <vector>

#include "BenchClock.h"
#include "Benchmarks.h"
#include "device/DeviceSessions.h"
#include "device/SessionWait.h"
#include "device/VendorCall.h"
#include "device/VendorLibrary.h"
#include "sim/SimState.h"

namespace bench {
namespace {

constexpr int kRuns = 7;
// A session may take at most this much longer than the waits it must make:
// 2 ms for one 500 ms wait, 4 ms for the firmware read's two.
constexpr double kGoalRatio = 1.004;

struct SessionKind {
    const char* name;
    void (*run)();
    std::uint32_t waitsMs;
};

const SessionKind kKinds[] = {
    {"ReadFirmwareVersion", [] { ReadFirmwareVersion(); }, 1000},
    {"ReadChromaKey", [] { ReadChromaKey(); }, 500},
    {"WriteChromaKey",
     [] {
         WriteChromaKey({0x10, 0x80, 0x80, 0xEB, 0xF0, 0xF0});
     },
     500},
    {"ReadButtonMode", [] { ReadButtonMode(); }, 500},
    {"WriteButtonMode", [] { WriteButtonMode(device::ButtonMode::Loopback); }, 500},
    {"ReadBackgroundSettings",
     [] {
         device::BackgroundSettings settings{};
         ReadBackgroundSettings(settings);
     },
     500},
    {"WriteBackgroundSettings",
     [] {
         WriteBackgroundSettings({device::BackgroundMode::AlwaysOn, 0x10, 0x80, 0x80});
     },
     500},
};

// What the emulated device alone costs a SCSI session: finding the device
// and one transfer, each a locked read and write of its state file.
double LibraryCallsMs() {
    const device::ScsiLibrary* scsi = device::LoadScsiLibrary();
    if (scsi == nullptr) {
        return -1.0;
    }
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        sim::Reset();
        device::ChromaKeyRange buffer{};
        HandleListBuffer list{};
        const double start = NowMs();
        device::CallVendor(scsi->findDevices, &list);
        // The emulated device's default list is the plain one, whose first
        // word is its first handle.
        device::CallVendor(scsi->Scsi_I2CM_Read, list.words[0], device::kSlaveAddress, std::uint8_t{1},
                           std::uint32_t{device::kChromaKeyReadIndex},
                           static_cast<std::uint16_t>(buffer.size()), buffer.data());
        times.push_back(NowMs() - start);
    }
    return Median(times);
}

// The same session with its waits scaled to nothing: the program's and the
// emulated device's share alone.
double MedianWithoutWaits(const SessionKind& kind) {
    const std::uint32_t previous = device::SetSessionWaitScale(0);
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        sim::Reset();
        const double start = NowMs();
        kind.run();
        times.push_back(NowMs() - start);
    }
    device::SetSessionWaitScale(previous);
    return Median(times);
}

}  // namespace

void BenchSessions(Report& report) {
    report.Section(
        Format("Device sessions, SCSI, emulated device, real waits; median of %d: "
               "wall time minus the waits it must make",
               kRuns));
    const std::uint32_t previousScale = device::SetSessionWaitScale(100);

    // The platform's share: how far a bare wait of 500 ms overshoots.
    std::vector<double> overshoots;
    for (int i = 0; i < kRuns; ++i) {
        const double start = NowMs();
        device::SessionWait(500);
        overshoots.push_back(NowMs() - start - 500.0);
    }
    report.Info(
        Format("for comparison: a bare 500 ms wait overshoots by %.3f ms; the emulated device's "
               "find and transfer calls alone take %.3f ms",
               Median(overshoots), LibraryCallsMs()));

    for (const SessionKind& kind : kKinds) {
        std::vector<double> beyond;
        bool waitedAsMeant = true;
        for (int i = 0; i < kRuns; ++i) {
            sim::Reset();  // attached over SCSI, firmware 0x0a, an empty log
            const std::uint64_t requestedBefore = device::RequestedSessionWaitTotal();
            const double start = NowMs();
            kind.run();
            const double elapsed = NowMs() - start;
            waitedAsMeant =
                waitedAsMeant && device::RequestedSessionWaitTotal() - requestedBefore == kind.waitsMs;
            beyond.push_back(elapsed - kind.waitsMs);
        }
        const double median = Median(beyond);
        const double withoutWaits = MedianWithoutWaits(kind);
        const std::string figure = Format("%s (waits %u ms)", kind.name, static_cast<unsigned>(kind.waitsMs));
        const std::string goal = Format("<= x%.3f of its waits", kGoalRatio);
        if (!waitedAsMeant) {
            report.NotMeasured(figure, goal, "it did not make its waits");
            continue;
        }
        const double ratio = (kind.waitsMs + median) / kind.waitsMs;
        report.Goal(figure, Format("%.3f ms (x%.4f; %.3f w/o waits)", median, ratio, withoutWaits), goal,
                    ratio <= kGoalRatio);
    }
    device::SetSessionWaitScale(previousScale);
}

}  // namespace bench
