#include "device/DeviceSessions.h"

#include <array>
#include <cwchar>
#include <iterator>

#include "device/ResultMessages.h"
#include "device/SessionHost.h"

// All zeros until the first good ReadChromaKey. A failed read keeps the previous bytes, and a
// write does not update them.
device::ChromaKeyRange g_abLastRead{};

namespace device {
namespace {

// A read session: the block at `index` into a zero-filled buffer. After a good
// transfer `reportRead` gets the bytes, while the transport is still open
// (where the session reports); after a failed one "Read failed" is reported.
// The bytes come back only when they were transferred. The caller gives the
// not-found report.
template <std::size_t N, class ReportRead>
ReadResult<std::array<std::uint8_t, N>> ReadBlock(std::uint8_t index, bool firmwareWait,
                                                  ReportRead&& reportRead) {
    std::array<std::uint8_t, N> buffer{};
    const SessionResult session =
        DeviceSession({Direction::Read, index, static_cast<std::uint16_t>(N), firmwareWait}, buffer.data(),
                      [&](SessionOutcome outcome) {
                          if (outcome == SessionOutcome::Transferred) {
                              reportRead(buffer);
                          } else {
                              ReportResult(kReadFailedText);
                          }
                      });
    if (!session.Transferred()) {
        return {session};
    }
    return {session, buffer};
}

// A write session: `bytes` go to `index`; "Write ok" or "Write failed" after
// the transfer, "Device not found" when there is no device.
template <std::size_t N>
SessionResult WriteBlock(std::uint8_t index, const std::array<std::uint8_t, N>& bytes) {
    std::array<std::uint8_t, N> buffer = bytes;  // the library takes a mutable buffer
    const SessionResult session = DeviceSession(
        {Direction::Write, index, static_cast<std::uint16_t>(N), false}, buffer.data(),
        [](SessionOutcome outcome) {
            ReportResult(outcome == SessionOutcome::Transferred ? kWriteOkText : kWriteFailedText);
        });
    if (session.outcome == SessionOutcome::NotFound) {
        ReportResult(kDeviceNotFoundText);
    }
    return session;
}

}  // namespace

ReadResult<FirmwareBytes> ReadFirmwareRegisters() {
    const ReadResult<FirmwareBytes> read =
        ReadBlock<kFirmwareLength>(kFirmwareReadIndex, true, [](const FirmwareBytes& bytes) {
            wchar_t text[8] = {};
            std::swprintf(text, std::size(text), L"0x%.2x",
                          static_cast<unsigned>(bytes[kFirmwareVersionByte]));
            if (SessionHost* host = GetSessionHost()) {
                host->ShowFirmwareVersion(text);
            }
            ReportResult(kConnectedText);
        });
    if (read.outcome == SessionOutcome::NotFound) {
        ReportResult(kDeviceNotFoundLoudText);
    }
    return read;
}

ReadResult<ChromaKeyRange> ReadChromaKeyRegisters() {
    const ReadResult<ChromaKeyRange> read = ReadBlock<std::tuple_size_v<ChromaKeyRange>>(
        kChromaKeyReadIndex, false, [](const ChromaKeyRange&) {});
    if (read.outcome == SessionOutcome::NotFound) {
        ReportResult(kDeviceNotFoundText);
    }
    return read;
}

ReadResult<std::uint8_t> ReadButtonModeRegister() {
    const ReadResult<std::array<std::uint8_t, 1>> read =
        ReadBlock<1>(kButtonModeReadIndex, false, [](const std::array<std::uint8_t, 1>&) {});
    if (read.outcome == SessionOutcome::NotFound) {
        if (SessionHost* host = GetSessionHost()) {
            host->ShowWarning(kDeviceNotFoundLoudText, kWarningCaption);
        }
        ReportResult(kDeviceNotFoundLoudText);
    }
    return {read, read.bytes[0]};
}

ReadResult<BackgroundSettings> ReadBackgroundRegisters() {
    const ReadResult<BackgroundSettings> read = ReadBlock<std::tuple_size_v<BackgroundSettings>>(
        kBackgroundReadIndex, false, [](const BackgroundSettings&) { ReportResult(kReadOkText); });
    if (read.outcome == SessionOutcome::NotFound) {
        ReportResult(kDeviceNotFoundText);
    }
    return read;
}

SessionResult WriteChromaKeyRegisters(const ChromaKeyRange& range) {
    return WriteBlock(kChromaKeyWriteIndex, range);
}

SessionResult WriteButtonModeRegister(std::uint8_t mode) {
    return WriteBlock(kButtonModeWriteIndex, std::array<std::uint8_t, 1>{mode});
}

SessionResult WriteBackgroundRegisters(const BackgroundSettings& settings) {
    return WriteBlock(kBackgroundWriteIndex, settings);
}

}  // namespace device

namespace {

using device::SessionOutcome;

// What a global read session returns for an outcome, given the value it read.
int ReadValue(const device::SessionResult& session, int read) {
    switch (session.outcome) {
        case SessionOutcome::NotFound:
            return kDeviceNotFound;
        case SessionOutcome::TransferFailed:
            return kReadFailed;
        case SessionOutcome::Transferred:
            break;
    }
    return read;
}

// ... and what a global write session returns: a failed transfer counts as
// no device, as it always has.
int WriteValue(const device::SessionResult& session) {
    return session.Transferred() ? kSessionDone : kDeviceNotFound;
}

}  // namespace

int ReadFirmwareVersion() {
    const auto read = device::ReadFirmwareRegisters();
    return ReadValue(read, read.bytes[device::kFirmwareVersionByte]);
}

bool ReadChromaKey() {
    const auto read = device::ReadChromaKeyRegisters();
    if (read.Transferred()) {
        g_abLastRead = read.bytes;
    }
    return read.Transferred();
}

void WriteChromaKey(const device::ChromaKeyRange& range) {
    device::WriteChromaKeyRegisters(range);
}

int ReadButtonMode() {
    const auto read = device::ReadButtonModeRegister();
    return ReadValue(read, read.bytes);
}

int WriteButtonMode(std::uint8_t mode) {
    return WriteValue(device::WriteButtonModeRegister(mode));
}

int ReadBackgroundSettings(device::BackgroundSettings& settings) {
    const auto read = device::ReadBackgroundRegisters();
    if (read.Transferred()) {
        settings = read.bytes;
    }
    return ReadValue(read, kSessionDone);
}

int WriteBackgroundSettings(const device::BackgroundSettings& settings) {
    return WriteValue(device::WriteBackgroundRegisters(settings));
}
