// Where the sink leaves each frame for whoever shows it: only the newest is
// kept, a frame not yet taken is replaced by the next, and nothing queues.
// The sink fills a buffer of its own and swaps it in, and a taker swaps it
// out, each under a lock held only for the swap, so neither waits on the
// other's copy. It also holds the stream's end and why, which the sink, the
// capture thread and the viewer all see.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "capture/VideoFrame.h"
#include "framework/KernelHandle.h"

namespace capture {

struct FrameCounts {
    std::uint64_t delivered = 0;  // frames the sink received and kept
    std::uint64_t taken = 0;      // of them, taken by the viewer
    std::uint64_t replaced = 0;   // of them, replaced by a newer one before they were taken
    std::uint64_t refused = 0;    // samples the sink dropped: shorter than their format
};

// Where a new frame is announced besides the event: a window's message,
// posted only while no announced frame waits, so that the queue holds one.
struct FrameNotice {
    HWND window = nullptr;
    UINT message = 0;
};

class NewestFrame {
public:
    explicit NewestFrame(FrameNotice notice = {});

    // The sink's side, on the streaming thread: the buffer to fill with the
    // next frame (its bytes resized by the caller), then published.
    VideoFrame& Back() { return m_back; }
    void Publish();
    void CountRefused();

    // The viewer's side: the newest frame into `frame` (whose old buffer the
    // sink then reuses); false, with `frame` untouched, when none is new.
    bool Take(VideoFrame& frame);
    FrameCounts Counts() const;

    // The stream's end: the first text given stays. Sets EndedEvent().
    void End(const std::wstring& why);
    std::optional<std::wstring> EndText() const;

    // Set when a frame is published (auto-reset).
    HANDLE FrameEvent() const { return m_frameEvent.Get(); }
    // Set once the stream has ended (manual reset: it stays set).
    HANDLE EndedEvent() const { return m_endedEvent.Get(); }

private:
    mutable std::mutex m_lock;
    VideoFrame m_back;     // the sink's alone
    VideoFrame m_pending;  // under the lock
    bool m_hasPending = false;
    bool m_announced = false;  // a notice message waits in the window's queue
    FrameCounts m_counts;
    std::optional<std::wstring> m_end;
    FrameNotice m_notice;
    fw::KernelHandle m_frameEvent;
    fw::KernelHandle m_endedEvent;
};

}  // namespace capture
