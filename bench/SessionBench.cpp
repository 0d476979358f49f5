// Each session kind against the emulated device over SCSI, with the real
// waits: its wall time against the same waits made bare, in turns, is what
// the session itself costs (finding the device, the transfer, the report).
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
// Enough pairs that a few sessions caught by the machine's noise leave the
// median where it was: each pair waits twice the session's waits.
constexpr int kPairs = 11;
// A session may take at most this much longer than the waits it must make:
// 2 ms for one 500 ms wait, 4 ms for the firmware read's two.
constexpr double kGoalRatio = 1.004;
// Every session waits in pieces of this length.
constexpr std::uint32_t kWaitPieceMs = 500;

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
        device::CallVendor(scsi->read.function, list.words[0], device::kSlaveAddress, std::uint8_t{1},
                           std::uint32_t{device::kChromaKeyReadIndex},
                           static_cast<std::uint16_t>(buffer.size()), buffer.data());
        times.push_back(NowMs() - start);
    }
    return Median(times);
}

// The floor of a session: the waits it must make, made bare in the same
// pieces, with nothing between them.
void BareWaits(std::uint32_t waitsMs) {
    for (std::uint32_t waited = 0; waited < waitsMs; waited += kWaitPieceMs) {
        device::SessionWait(kWaitPieceMs);
    }
}

}  // namespace

void BenchSessions(Report& report) {
    report.Section(
        Format("Device sessions, SCSI, emulated device, real waits, in turns with the same waits made "
               "bare; median of %d pairs: time beyond the bare waits, and the ratio to them",
               kPairs));
    const std::uint32_t previousScale = device::SetSessionWaitScale(100);
    report.Info(Format("for comparison: the emulated device's find and transfer calls alone take %.3f ms",
                       LibraryCallsMs()));

    for (const SessionKind& kind : kKinds) {
        std::vector<double> sessions;
        std::vector<double> bare;
        std::vector<double> withoutWaits;
        bool waitedAsMeant = true;
        for (int i = 0; i < kPairs; ++i) {
            sim::Reset();  // attached over SCSI, firmware 0x0a, an empty log
            const std::uint64_t requestedBefore = device::RequestedSessionWaitTotal();
            sessions.push_back(TimeMs(kind.run));
            waitedAsMeant =
                waitedAsMeant && device::RequestedSessionWaitTotal() - requestedBefore == kind.waitsMs;
            bare.push_back(TimeMs([&] { BareWaits(kind.waitsMs); }));
            // The program's and the emulated device's share alone, for context.
            sim::Reset();
            device::SetSessionWaitScale(0);
            withoutWaits.push_back(TimeMs(kind.run));
            device::SetSessionWaitScale(100);
        }
        const std::string figure = Format("%s (waits %u ms)", kind.name, static_cast<unsigned>(kind.waitsMs));
        const std::string goal = Format("<= x%.3f of its waits", kGoalRatio);
        if (!waitedAsMeant) {
            report.NotMeasured(figure, goal, "it did not make its waits");
            continue;
        }
        std::vector<double> beyond;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            beyond.push_back(sessions[i] - bare[i]);
        }
        const PairRatios ratio = RatiosOfPairs(sessions, bare);
        report.Goal(figure,
                    Format("%.3f ms, %s; %.3f w/o waits", Median(beyond), RatioWithSpread(ratio, 4).c_str(),
                           Median(withoutWaits)),
                    goal, ratio.median <= kGoalRatio);
    }
    device::SetSessionWaitScale(previousScale);
}

}  // namespace bench
