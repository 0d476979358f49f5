/*
 * Keeps one host pointer for the whole program, without owning it; the host must outlive its
 * registration.
 */
#include "device/SessionHost.h"

namespace device {
namespace {
SessionHost* g_host = nullptr;
}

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

}  // namespace device
