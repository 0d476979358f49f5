// One camera streaming: its graph is made, run and torn down on a capture
// thread of its own, in an apartment of its own, so the thread that asked
// for it (the window's) never waits on the camera. Frames come through a
// NewestFrame: whoever shows them takes the newest, and a frame not taken in
// time is replaced. A failure ends the stream with a sentence that says why,
// and the frame taken last stays the taker's.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "capture/CameraList.h"
#include "capture/NewestFrame.h"
#include "capture/StreamRequest.h"
#include "framework/KernelHandle.h"

namespace capture {

class CameraStream {
public:
    // Starts streaming `camera` (as a listing gave it) and returns at once.
    // `notice` is posted whenever a new frame waits and when the stream ends.
    explicit CameraStream(Camera camera, StreamRequest request = {}, FrameNotice notice = {});
    // Stops the graph, lets go of the camera and waits for the thread.
    ~CameraStream();
    CameraStream(const CameraStream&) = delete;
    CameraStream& operator=(const CameraStream&) = delete;

    const Camera& Source() const { return m_camera; }

    // The newest frame into `frame`, when one is new; never waits.
    bool Take(VideoFrame& frame) { return m_frames->Take(frame); }

    enum class Wait { Frame, Ended, TimedOut };
    // Waits up to `timeoutMs` for a new frame and takes it; Ended as soon as
    // the stream has ended and no frame waits.
    Wait WaitForFrame(VideoFrame& frame, DWORD timeoutMs);

    // Once the graph runs: the frames' format.
    std::optional<VideoFormat> Format() const;
    // Once the stream has ended: why. Stop() ends it with kStopped.
    std::optional<std::wstring> EndText() const { return m_frames->EndText(); }
    FrameCounts Counts() const { return m_frames->Counts(); }

    // Ends the stream and waits until the camera is let go.
    void Stop();

    static constexpr wchar_t kStopped[] = L"The stream was stopped.";

private:
    void Run();
    void RunGraph();

    Camera m_camera;
    StreamRequest m_request;
    std::shared_ptr<NewestFrame> m_frames;
    fw::KernelHandle m_stop;
    mutable std::mutex m_lock;
    std::optional<VideoFormat> m_format;  // under the lock
    std::thread m_thread;
};

}  // namespace capture
