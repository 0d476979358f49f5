/*
 * Turns each device operation into one DeviceSession with a fixed register index and block length,
 * and reports the result as text. ReadBlock and WriteBlock hold the common part: the buffer, the
 * request and the report made while the transport is open. Reads leave the not-found report to
 * their callers, whose texts differ, while WriteBlock makes it itself. The outcome then becomes
 * the caller's return value, except for WriteChromaKey, which returns nothing.
 */
#include "device/DeviceSessions.h"

#include <array>
#include <cwchar>
#include <iterator>

#include "device/DeviceSession.h"
#include "device/ResultTexts.h"
#include "device/SessionHost.h"

// All zeros until the first good ReadChromaKey. A failed read keeps the previous bytes, and a
// write does not update them.
device::ChromaKeyRange g_abLastRead{};

namespace {

using device::DeviceSession;
using device::Direction;
using device::ReportResult;
using device::SessionOutcome;

using device::kDeviceNotFoundLoudText;
using device::kDeviceNotFoundText;
using device::kReadFailedText;
using device::kReadOkText;
using device::kWriteFailedText;
using device::kWriteOkText;

// A read session: the block at `index` into a zero-filled buffer. After a good
// transfer `deliver` gets the bytes, while the transport is still open (where
// the session reports); after a failed one "Read failed" is reported and
// nothing is delivered. The caller gives the not-found report.
template <std::size_t N, class Deliver>
SessionOutcome ReadBlock(std::uint8_t index, bool firmwareWait, Deliver&& deliver) {
    // N gives both the buffer size and the requested length, so the two cannot disagree. It must
    // fit in 16 bits: the cast would turn 65536 into 0.
    std::array<std::uint8_t, N> buffer{};
    return DeviceSession({Direction::Read, index, static_cast<std::uint16_t>(N), firmwareWait}, buffer.data(),
                         [&](SessionOutcome result) {
                             if (result == SessionOutcome::Transferred) {
                                 deliver(buffer);
                             } else {
                                 ReportResult(kReadFailedText);
                             }
                         });
}

// A write session: `bytes` go to `index`; "Write ok" or "Write failed" after
// the transfer, "Device not found" when there is no device.
template <std::size_t N>
SessionOutcome WriteBlock(std::uint8_t index, const std::array<std::uint8_t, N>& bytes) {
    std::array<std::uint8_t, N> buffer = bytes;  // the library takes a mutable buffer
    const SessionOutcome outcome = DeviceSession(
        {Direction::Write, index, static_cast<std::uint16_t>(N), false}, buffer.data(),
        [](SessionOutcome result) {
            // The callback does not run on NotFound, so anything but Transferred is a failed
            // transfer here.
            ReportResult(result == SessionOutcome::Transferred ? kWriteOkText : kWriteFailedText);
        });
    if (outcome == SessionOutcome::NotFound) {
        ReportResult(kDeviceNotFoundText);
    }
    return outcome;
}

// What a read session returns for an outcome, given the value it delivered.
int ReadResult(SessionOutcome outcome, int delivered) {
    // `delivered` counts only after a good transfer. Otherwise it still holds the caller's initial
    // value, such as mode 0, which would pass for a real reading.
    switch (outcome) {
        case SessionOutcome::NotFound:
            return kDeviceNotFound;
        case SessionOutcome::TransferFailed:
            return kReadFailed;
        case SessionOutcome::Transferred:
            break;
    }
    return delivered;
}

}  // namespace

int ReadFirmwareVersion() {
    int version = 0;
    const SessionOutcome outcome = ReadBlock<device::kFirmwareLength>(
        device::kFirmwareReadIndex, true,
        [&](const std::array<std::uint8_t, device::kFirmwareLength>& bytes) {
            // The version is the third byte of the block, so kFirmwareLength must be at least 3.
            version = bytes[2];
            wchar_t text[8] = {};
            // At least two hex digits: 5 gives "0x05" and 255 gives "0xff", which with the
            // terminator take five of the eight characters.
            std::swprintf(text, std::size(text), L"0x%.2x", static_cast<unsigned>(version));
            // Without a host the version is not shown, but the connection is still reported and
            // the version returned.
            if (device::SessionHost* host = device::GetSessionHost()) {
                host->ShowFirmwareVersion(text);
            }
            ReportResult(device::kConnectedText);
        });
    if (outcome == SessionOutcome::NotFound) {
        ReportResult(kDeviceNotFoundLoudText);
    }
    return ReadResult(outcome, version);
}

bool ReadChromaKey() {
    const SessionOutcome outcome = ReadBlock<std::tuple_size_v<device::ChromaKeyRange>>(
        device::kChromaKeyReadIndex, false,
        [](const device::ChromaKeyRange& bytes) { g_abLastRead = bytes; });
    if (outcome == SessionOutcome::NotFound) {
        ReportResult(kDeviceNotFoundText);
    }
    return outcome == SessionOutcome::Transferred;
}

// The outcome is dropped here; a caller that needs it can ask LastSession() before another session
// runs.
void WriteChromaKey(const device::ChromaKeyRange& range) {
    WriteBlock(device::kChromaKeyWriteIndex, range);
}

int ReadButtonMode() {
    int mode = 0;
    const SessionOutcome outcome =
        ReadBlock<1>(device::kButtonModeReadIndex, false,
                     [&](const std::array<std::uint8_t, 1>& bytes) { mode = bytes[0]; });
    if (outcome == SessionOutcome::NotFound) {
        // The warning needs a host, while the report after it is made with or without one.
        if (device::SessionHost* host = device::GetSessionHost()) {
            host->ShowWarning(kDeviceNotFoundLoudText, device::kWarningCaption);
        }
        ReportResult(kDeviceNotFoundLoudText);
    }
    return ReadResult(outcome, mode);
}

// Returns 1 on success and kDeviceNotFound for a missing device and a failed transfer alike; the
// reported text and LastSession() tell the two apart.
int WriteButtonMode(std::uint8_t mode) {
    const std::array<std::uint8_t, 1> bytes{mode};
    return WriteBlock(device::kButtonModeWriteIndex, bytes) == SessionOutcome::Transferred ? 1
                                                                                           : kDeviceNotFound;
}

int ReadBackgroundSettings(device::BackgroundSettings& settings) {
    const SessionOutcome outcome = ReadBlock<std::tuple_size_v<device::BackgroundSettings>>(
        device::kBackgroundReadIndex, false, [&](const device::BackgroundSettings& bytes) {
            // The report comes before the copy, so whatever it triggers still sees the old
            // `settings`. Unless the transfer succeeds, `settings` keeps its contents.
            ReportResult(kReadOkText);
            settings = bytes;
        });
    if (outcome == SessionOutcome::NotFound) {
        ReportResult(kDeviceNotFoundText);
    }
    // The bytes go out through `settings`, so the value returned for success is a plain 1.
    return ReadResult(outcome, 1);
}

// The return value follows the same rule as WriteButtonMode.
int WriteBackgroundSettings(const device::BackgroundSettings& settings) {
    return WriteBlock(device::kBackgroundWriteIndex, settings) == SessionOutcome::Transferred
               ? 1
               : kDeviceNotFound;
}
