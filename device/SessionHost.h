// What the device sessions need of whoever runs them: somewhere to report
// their outcome. The tool's main window is the host (its Result and FW Version
// boxes, and the chroma key page as the warning's owner); a command-line
// program provides its own. The device layer knows no window: it decides what
// is said (a result, a warning and its caption), the host how it is shown.
#pragma once

#include <string>

namespace device {

class SessionHost {
public:
    // Replaces the one-line result of the last operation.
    virtual void ReportResult(const std::wstring& text) = 0;
    // Shows the firmware version the last firmware read gave ("0x0a").
    virtual void ShowFirmwareVersion(const std::wstring& text) = 0;
    // Tells the user `text` under `caption`, with an exclamation mark, and
    // returns once they have seen it.
    virtual void ShowWarning(const std::wstring& text, const std::wstring& caption) = 0;

    // The user waits for the device from WaitBegins to WaitEnds (see
    // DeviceWait); a window shows it, a command line has no need to.
    // `resultFollows`: what is waited for reports a result of its own at its
    // end, so the one shown now may go.
    virtual void WaitBegins(bool /*resultFollows*/) {}
    virtual void WaitEnds() {}

protected:
    ~SessionHost() = default;
};

// The host the sessions report to; none (reports go nowhere) until one is set.
void SetSessionHost(SessionHost* host);
SessionHost* GetSessionHost();

// Reports through the host, when there is one.
void ReportResult(const std::wstring& text);

// Whether the result shown when a wait begins may go (see SessionHost).
enum class LastResult { Kept, Cleared };

// While one lives, the user waits for the device: every session holds one,
// and so do a run of sessions and an action of the user's around them, which
// knows what it reports at its end. They nest; the host hears only of the
// outermost, so that a run of sessions is one wait, and its `last` decides.
class DeviceWait {
public:
    explicit DeviceWait(LastResult last = LastResult::Kept);
    ~DeviceWait();
    DeviceWait(const DeviceWait&) = delete;
    DeviceWait& operator=(const DeviceWait&) = delete;
};

}  // namespace device
