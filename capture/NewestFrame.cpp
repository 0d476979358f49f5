/*
 * Hands frames from the streaming thread to the viewer by swapping buffers. Publish numbers the
 * back buffer and swaps it with the pending one; Take swaps the pending one with the viewer's, so
 * three buffers go round. Three calls of Publish and then one Take yield frame 3, with two counted
 * as replaced. Flags, counts and the end text share one lock, and the events are set after it is
 * released.
 */
#include "capture/NewestFrame.h"

#include <utility>

namespace capture {

NewestFrame::NewestFrame(FrameNotice notice)
    : m_notice(notice),
      m_frameEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_endedEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

void NewestFrame::Publish() {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        ++m_counts.delivered;
        m_back.number = m_counts.delivered;
        if (m_hasPending) {
            ++m_counts.replaced;
        }
        std::swap(m_back, m_pending);
        m_hasPending = true;
        // Posted under the lock, so that a notice in the queue and the flag
        // agree; a window whose queue is full (or that is gone) is told again
        // with the next frame.
        if (m_notice.window != nullptr && !m_announced) {
            m_announced = ::PostMessageW(m_notice.window, m_notice.message, 0, 0) != FALSE;
        }
    }
    ::SetEvent(m_frameEvent.Get());
}

void NewestFrame::CountRefused() {
    const std::lock_guard<std::mutex> lock(m_lock);
    ++m_counts.refused;
}

bool NewestFrame::Take(VideoFrame& frame) {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Publish posts no message while this is set, so each take must clear it.
    m_announced = false;
    if (!m_hasPending) {
        return false;
    }
    std::swap(frame, m_pending);
    m_hasPending = false;
    ++m_counts.taken;
    return true;
}

void NewestFrame::End(const std::wstring& why) {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // A later reason is dropped, without a second event or message.
        if (m_end) {
            return;
        }
        m_end = why;
    }
    ::SetEvent(m_endedEvent.Get());
    if (m_notice.window != nullptr) {
        ::PostMessageW(m_notice.window, m_notice.message, 0, 0);
    }
}

std::optional<std::wstring> NewestFrame::EndText() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_end;
}

FrameCounts NewestFrame::Counts() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_counts;
}

}  // namespace capture
