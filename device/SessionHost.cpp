#include "device/SessionHost.h"

namespace device {
namespace {
SessionHost* g_host = nullptr;
int g_waitDepth = 0;
SessionHost* g_waitingHost = nullptr;  // the host told of the outermost wait
}  // namespace

void SetSessionHost(SessionHost* host) {
    g_host = host;
}

SessionHost* GetSessionHost() {
    return g_host;
}

void ReportResult(const std::wstring& text) {
    if (g_host != nullptr) {
        g_host->ReportResult(text);
    }
}

DeviceWait::DeviceWait(LastResult last) {
    if (g_waitDepth++ == 0 && g_host != nullptr) {
        g_waitingHost = g_host;
        g_host->WaitBegins(last == LastResult::Cleared);
    }
}

DeviceWait::~DeviceWait() {
    if (--g_waitDepth == 0 && g_waitingHost != nullptr) {
        // Only the host that heard of the wait hears of its end, and only
        // while it is still the host: a window gone meanwhile is never reached.
        if (g_waitingHost == g_host) {
            g_host->WaitEnds();
        }
        g_waitingHost = nullptr;
    }
}

}  // namespace device
