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

protected:
    ~SessionHost() = default;
};

// The host the sessions report to; none (reports go nowhere) until one is set.
void SetSessionHost(SessionHost* host);
SessionHost* GetSessionHost();

// Reports through the host, when there is one.
void ReportResult(const std::wstring& text);

}  // namespace device
