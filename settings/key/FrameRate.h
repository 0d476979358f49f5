// How fast the key preview shows a camera's frames: over the last second,
// from the moment each frame was shown, so that a camera that slows down, or
// a preview that falls behind, reads as such within a second.
#pragma once

#include <deque>
#include <optional>
#include <string>

namespace settings {

class FrameRate {
public:
    // A frame shown at `seconds` on a clock that never goes back.
    void Shown(double seconds);
    // Frames a second over the second before `now`: the frames of that
    // second less one, over the time from the first to the last of them.
    // Nothing until two frames were shown within it.
    std::optional<double> PerSecond(double now) const;
    // When the newest frame was shown; nothing before the first.
    std::optional<double> Newest() const {
        return m_times.empty() ? std::nullopt : std::optional<double>(m_times.back());
    }
    void Reset() { m_times.clear(); }

private:
    std::deque<double> m_times;  // of the frames of the last second, oldest first
};

// "59.9 frames a second", to a tenth.
std::string FrameRateText(double perSecond);

}  // namespace settings
