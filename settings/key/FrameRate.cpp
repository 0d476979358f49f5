/*
 * Keeps the times of recently shown frames and derives a rate from the gaps between them.
 */
#include "settings/key/FrameRate.h"

#include <cmath>
#include <cstdio>

namespace settings {
namespace {

constexpr double kWindowSeconds = 1.0;

}  // namespace

void FrameRate::Shown(double seconds) {
    m_times.push_back(seconds);
    while (!m_times.empty() && m_times.front() < seconds - kWindowSeconds) {
        m_times.pop_front();
    }
}

std::optional<double> FrameRate::PerSecond(double now) const {
    std::size_t first = 0;
    // Skips old times without removing them, as Shown prunes only when a frame arrives; a stalled
    // camera thus ends up with no rate.
    while (first < m_times.size() && m_times[first] < now - kWindowSeconds) {
        ++first;
    }
    if (m_times.size() - first < 2) {
        return std::nullopt;
    }
    const double span = m_times.back() - m_times[first];
    // Frames with equal times would divide by zero.
    if (!(span > 0.0)) {
        return std::nullopt;
    }
    // 61 frames spread over one second have 60 gaps, so 60.
    return static_cast<double>(m_times.size() - first - 1) / span;
}

std::string FrameRateText(double perSecond) {
    const double tenths = std::round(perSecond * 10.0);
    char text[48];
    std::snprintf(text, sizeof text, "%.1f frames a second", tenths / 10.0);
    return text;
}

}  // namespace settings
