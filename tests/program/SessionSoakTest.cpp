// Two thousand device sessions in one process, all seven kinds against every
// kind of device: SCSI, UVC, none, failing transfers and a device that
// vanishes after it was found. Nothing may be left behind: COM balanced, no
// UVC handle open, no kernel, GDI or USER object and no memory gained.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "SessionSoakCounts.h"
#include "SessionTestKinds.h"
#include "TestSupport.h"
#include "device/ResultMessages.h"

using namespace testing_support;
using session_kinds::Expected;
using session_kinds::kSessionKinds;
using session_kinds::SessionKind;

namespace {

constexpr int kSessions = 2000;

enum class Outcome { Found, NotFound, Failed };

struct DeviceScenario {
    const char* name;
    void (*set)(sim::State&, bool overUvc);  // overUvc: the failing cases' transport this round
    Outcome outcome;
};

void AttachOver(sim::State& s, bool overUvc) {
    s.scsi = !overUvc;
    s.uvc = overUvc;
}

const DeviceScenario kScenarios[] = {
    {"SCSI", [](sim::State& s, bool) { AttachOver(s, false); }, Outcome::Found},
    {"UVC", [](sim::State& s, bool) { AttachOver(s, true); }, Outcome::Found},
    {"no device",
     [](sim::State& s, bool) {
         s.scsi = false;
         s.uvc = false;
     },
     Outcome::NotFound},
    {"failing transfer",
     [](sim::State& s, bool overUvc) {
         AttachOver(s, overUvc);
         s.failNext = 1;
     },
     Outcome::Failed},
    {"vanishing device",
     [](sim::State& s, bool overUvc) {
         AttachOver(s, overUvc);
         s.vanish = true;
     },
     Outcome::Failed},
};

const Expected& ExpectedOf(const SessionKind& kind, Outcome outcome) {
    switch (outcome) {
        case Outcome::Found:
            return kind.found;
        case Outcome::NotFound:
            return kind.notFound;
        case Outcome::Failed:
            break;
    }
    return kind.failed;
}

class SessionSoak : public ::testing::Test {
protected:
    void SetUp() override { window_ = CreateMainWindow(); }

    // One session of `kind` against `scenario`; false (with a failure
    // recorded) when it did not give the expected result and report.
    bool RunOne(const SessionKind& kind, const DeviceScenario& scenario, bool overUvc) {
        SetDevice([&](sim::State& s) { scenario.set(s, overUvc); });
        window_->SetResultText(L"");
        const Expected& expected = ExpectedOf(kind, scenario.outcome);
        int result = 0;
        if (scenario.outcome == Outcome::NotFound && session_kinds::ShowsWarningWhenNotFound(kind)) {
            const ModalWatcher warning(device::kWarningCaption);
            result = kind.run();
            EXPECT_TRUE(warning.Seen());
        } else {
            result = kind.run();
        }
        // The device state is set anew for each session, so what the
        // library holds open is checked after each one.
        const bool closed = sim::Load().openUvcHandles == 0;
        EXPECT_EQ(result, expected.result) << kind.name << " / " << scenario.name;
        EXPECT_EQ(ResultText(), expected.text) << kind.name << " / " << scenario.name;
        EXPECT_TRUE(closed) << kind.name << " / " << scenario.name << ": UVC handles left open";
        return result == expected.result && ResultText() == expected.text && closed;
    }

    // Session `i` of a run: the kinds in turn, the scenarios shifted every
    // round so each kind meets each scenario, the failing ones on either transport.
    bool RunNumbered(int i) {
        const int kinds = static_cast<int>(std::size(kSessionKinds));
        const int scenarios = static_cast<int>(std::size(kScenarios));
        const int round = i / kinds;
        const SessionKind& kind = kSessionKinds[i % kinds];
        const DeviceScenario& scenario = kScenarios[(i + round) % scenarios];
        return RunOne(kind, scenario, (round / scenarios) % 2 == 1);
    }

    std::unique_ptr<Main_page> window_;
};

TEST_F(SessionSoak, TwoThousandSessionsLeaveNothingBehind) {
    // One pass over every kind and scenario first: what the first use loads
    // and keeps for the process (the libraries, COM's own state, the message
    // box's classes) is not a leak.
    const int warmUp = static_cast<int>(std::size(kSessionKinds) * std::size(kScenarios)) * 2;
    for (int i = 0; i < warmUp; ++i) {
        ASSERT_TRUE(RunNumbered(i));
    }
    PumpMessages();
    const soak::ProcessCounts before = soak::CountsNow();
    // A figure that was not counted would compare equal to itself and hide any leak.
    ASSERT_GT(before.handles, 0) << before.how;
    ASSERT_GT(before.gdiObjects, 0) << before.how;
    ASSERT_GT(before.userObjects, 0) << before.how;
    ASSERT_GT(before.privateBytes, 0) << before.how;

    for (int i = 0; i < kSessions; ++i) {
        ASSERT_TRUE(RunNumbered(i)) << "session " << i;
    }
    PumpMessages();
    const soak::ProcessCounts after = soak::CountsNow();

    EXPECT_TRUE(ComIsReleased());
    EXPECT_LE(std::abs(after.handles - before.handles), 2) << after.how;
    EXPECT_LE(std::abs(after.gdiObjects - before.gdiObjects), 2) << after.how;
    EXPECT_LE(std::abs(after.userObjects - before.userObjects), 2) << after.how;
    EXPECT_LT(after.privateBytes - before.privateBytes, 1024 * 1024) << after.how;
    RecordProperty("counted", after.how);
    RecordProperty("private_bytes_growth", std::to_string(after.privateBytes - before.privateBytes));
}

}  // namespace
