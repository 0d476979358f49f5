// The capture graph's end: a filter of our own with one input pin, which
// takes NV12, YUY2 or RGB32 video and leaves each frame in a NewestFrame. It
// renders nothing and keeps no clock: a frame is kept the moment it arrives.
//
// DirectShow calls it from the graph's thread (connection, state changes)
// and from the source's streaming thread (samples, end of stream, flushes),
// so its state is under one lock and its reference count atomic. The pin
// lives inside the filter and counts on the filter's count.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "capture/ComObject.h"
#include "capture/MediaType.h"
#include "capture/NewestFrame.h"
#include "framework/ComPtr.h"

namespace capture {

class SinkFilter final : public IBaseFilter {
public:
    static fw::ComPtr<SinkFilter> Create(std::shared_ptr<NewestFrame> frames);

    // The input pin, without a reference of its own.
    IPin* Pin();
    // The connection's frame format; nothing while not connected.
    std::optional<VideoFormat> Format() const;
    // The graph decoded the camera's MJPEG into the connection's format: its
    // frames say so (FramePicture.h then takes them for full range).
    void SetDecodedFromMjpeg();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IPersist
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override;
    // IMediaFilter
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
    HRESULT STDMETHODCALLTYPE GetState(DWORD timeout, FILTER_STATE* state) override;
    HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
    HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;
    // IBaseFilter
    HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;

private:
    class InputPin;
    friend class InputPin;

    explicit SinkFilter(std::shared_ptr<NewestFrame> frames);
    ~SinkFilter();

    std::atomic<ULONG> m_references{1};
    LiveCount m_live;
    std::shared_ptr<NewestFrame> m_frames;
    std::unique_ptr<InputPin> m_pin;

    mutable std::mutex m_lock;  // all below
    FILTER_STATE m_state = State_Stopped;
    fw::ComPtr<IReferenceClock> m_clock;
    IFilterGraph* m_graph = nullptr;  // not counted: the graph holds the filter
    fw::ComPtr<IPin> m_connected;
    MediaType m_type;
    std::optional<VideoFormat> m_format;
    bool m_flushing = false;
};

}  // namespace capture
