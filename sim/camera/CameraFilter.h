// The emulated camera's DirectShow source filter: one capture pin that
// offers CameraFormats(), takes the allocator of the pin it connects to (or
// DirectShow's own) and, while running, sends the scene (sim/CameraScene.h)
// from a streaming thread of its own at the format's rate. It is a live
// source: paused, it sends nothing and says it cannot cue.
//
// Unplugging the device (devsim unplug) unregisters the filter. The
// streaming thread sees its registration gone and tells the graph
// EC_DEVICE_LOST, as the system's camera driver does when a camera is
// pulled out, and sends no more.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <memory>
#include <mutex>
#include <thread>

#include "capture/OnePinFilter.h"
#include "framework/KernelHandle.h"
#include "sim/CameraIdentity.h"

namespace sim {

class CameraFilter final : public capture::OnePinFilter {
public:
    // A new filter with one reference.
    static CameraFilter* Create();

    // IMediaFilter's state changes, and the state of a live source.
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
    HRESULT STDMETHODCALLTYPE GetState(DWORD timeout, FILTER_STATE* state) override;

private:
    class CapturePin;
    friend class CapturePin;

    CameraFilter();
    ~CameraFilter() override;
    IPin& OnePin() override;

    // With the lock held: the streaming thread started, or stopped and waited for.
    void StartStreaming();
    void StopStreaming(std::unique_lock<std::recursive_mutex>& lock);

    std::unique_ptr<CapturePin> m_pin;
    fw::KernelHandle m_stopStreaming;
    std::thread m_streaming;
};

}  // namespace sim
