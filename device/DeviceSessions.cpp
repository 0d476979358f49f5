#include "device/DeviceSessions.h"

#include <windows.h>

#include <array>
#include <cwchar>

#include "app/MainPage.h"
#include "device/DeviceSession.h"
#include "pages/chroma/QuorvinDlg.h"

ChromaKeyRange g_abLastRead{};

namespace {

using device::DeviceSession;
using device::Direction;
using device::SessionOutcome;

constexpr wchar_t kNotFound[] = L"Device not found";
constexpr wchar_t kNotFoundLoud[] = L"Device not found!!";
constexpr wchar_t kReadOk[] = L"Read ok";
constexpr wchar_t kWriteOk[] = L"Write ok";
constexpr wchar_t kReadFailedText[] = L"Read failed";
constexpr wchar_t kWriteFailedText[] = L"Write failed";

// A write session: `bytes` go to `index`; "Write ok" or "Write failed" after
// the transfer, "Device not found" when there is no device.
template <std::size_t N>
SessionOutcome WriteBlock(std::uint8_t index, const std::array<std::uint8_t, N>& bytes) {
    std::array<std::uint8_t, N> buffer = bytes;  // the library takes a mutable buffer
    const SessionOutcome outcome =
        DeviceSession({Direction::Write, index, static_cast<std::uint16_t>(N), false}, buffer.data(),
                      [](SessionOutcome result) {
                          ReportResult(result == SessionOutcome::Transferred ? kWriteOk : kWriteFailedText);
                      });
    if (outcome == SessionOutcome::NotFound) {
        ReportResult(kNotFound);
    }
    return outcome;
}

}  // namespace

int ReadFirmwareVersion() {
    std::array<std::uint8_t, device::kFirmwareLength> buffer{};
    int version = kDeviceNotFound;
    const SessionOutcome outcome =
        DeviceSession({Direction::Read, device::kFirmwareReadIndex, device::kFirmwareLength, true},
                      buffer.data(), [&](SessionOutcome result) {
                          if (result != SessionOutcome::Transferred) {
                              version = kReadFailed;
                              ReportResult(kReadFailedText);
                              return;
                          }
                          version = buffer[2];
                          wchar_t text[8] = {};
                          std::swprintf(text, std::size(text), L"0x%.2x", static_cast<unsigned>(version));
                          if (g_pMainPage != nullptr) {
                              g_pMainPage->SetFirmwareVersionText(text);
                          }
                          ReportResult(L"Connected");
                      });
    if (outcome == SessionOutcome::NotFound) {
        ReportResult(kNotFoundLoud);
    }
    return version;
}

bool ReadChromaKey() {
    ChromaKeyRange buffer{};
    bool delivered = false;
    const SessionOutcome outcome = DeviceSession(
        {Direction::Read, device::kChromaKeyReadIndex, static_cast<std::uint16_t>(buffer.size()), false},
        buffer.data(), [&](SessionOutcome result) {
            if (result == SessionOutcome::Transferred) {
                g_abLastRead = buffer;
                delivered = true;
            } else {
                ReportResult(kReadFailedText);
            }
        });
    if (outcome == SessionOutcome::NotFound) {
        ReportResult(kNotFound);
    }
    return delivered;
}

void WriteChromaKey(const ChromaKeyRange& range) {
    WriteBlock(device::kChromaKeyWriteIndex, range);
}

int ReadButtonMode() {
    std::array<std::uint8_t, 1> buffer{};
    int mode = kDeviceNotFound;
    const SessionOutcome outcome = DeviceSession({Direction::Read, device::kButtonModeReadIndex, 1, false},
                                                 buffer.data(), [&](SessionOutcome result) {
                                                     if (result == SessionOutcome::Transferred) {
                                                         mode = buffer[0];
                                                     } else {
                                                         mode = kReadFailed;
                                                         ReportResult(kReadFailedText);
                                                     }
                                                 });
    if (outcome == SessionOutcome::NotFound) {
        HWND owner = g_pChromaPage != nullptr ? g_pChromaPage->GetSafeHwnd() : nullptr;
        ::MessageBoxW(owner, kNotFoundLoud, L"Warring", MB_OK | MB_ICONEXCLAMATION);
        ReportResult(kNotFoundLoud);
    }
    return mode;
}

int WriteButtonMode(std::uint8_t mode) {
    const std::array<std::uint8_t, 1> bytes{mode};
    return WriteBlock(device::kButtonModeWriteIndex, bytes) == SessionOutcome::Transferred ? 1
                                                                                           : kDeviceNotFound;
}

int ReadBackgroundSettings(BackgroundSettings& settings) {
    BackgroundSettings buffer{};
    int result = kDeviceNotFound;
    const SessionOutcome outcome = DeviceSession(
        {Direction::Read, device::kBackgroundReadIndex, static_cast<std::uint16_t>(buffer.size()), false},
        buffer.data(), [&](SessionOutcome transfer) {
            if (transfer == SessionOutcome::Transferred) {
                ReportResult(kReadOk);
                settings = buffer;
                result = 1;
            } else {
                ReportResult(kReadFailedText);
                result = kReadFailed;
            }
        });
    if (outcome == SessionOutcome::NotFound) {
        ReportResult(kNotFound);
    }
    return result;
}

int WriteBackgroundSettings(const BackgroundSettings& settings) {
    return WriteBlock(device::kBackgroundWriteIndex, settings) == SessionOutcome::Transferred
               ? 1
               : kDeviceNotFound;
}
