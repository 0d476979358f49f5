// The capture graph's end: a filter of our own with one input pin, which
// takes NV12, YUY2 or RGB32 video and leaves each frame in a NewestFrame. It
// renders nothing and keeps no clock: a frame is kept the moment it arrives.
//
// DirectShow calls it from the graph's thread (connection, state changes)
// and from the source's streaming thread (samples, end of stream, flushes),
// so its state is under the filter's lock. The pin lives inside the filter
// and counts on the filter's count.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <memory>
#include <mutex>
#include <optional>

#include "capture/MediaType.h"
#include "capture/NewestFrame.h"
#include "capture/OnePinFilter.h"
#include "framework/ComPtr.h"

namespace capture {

class SinkFilter final : public OnePinFilter {
public:
    static fw::ComPtr<SinkFilter> Create(std::shared_ptr<NewestFrame> frames);

    // The input pin, without a reference of its own.
    IPin* Pin();
    // The connection's frame format; nothing while not connected.
    std::optional<VideoFormat> Format();
    // The graph decoded the camera's MJPEG into the connection's format: its
    // frames say so, and their range is then taken for full where the type is silent.
    void SetDecodedFromMjpeg();

    // IMediaFilter's state changes.
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;

private:
    class InputPin;
    friend class InputPin;

    explicit SinkFilter(std::shared_ptr<NewestFrame> frames);
    ~SinkFilter() override;
    IPin& OnePin() override;

    std::shared_ptr<NewestFrame> m_frames;
    std::unique_ptr<InputPin> m_pin;
    // Under the lock.
    fw::ComPtr<IPin> m_connected;
    MediaType m_type;
    std::optional<VideoFormat> m_format;
    bool m_flushing = false;
};

}  // namespace capture
