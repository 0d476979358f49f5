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

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "capture/ComObject.h"
#include "framework/ComPtr.h"
#include "framework/KernelHandle.h"

namespace sim {

// {92C992C7-3CDB-4530-89FF-6F41FA64E5EC}
inline constexpr CLSID kCameraClassId = {0x92c992c7, 0x3cdb, 0x4530, {0x89, 0xff, 0x6f, 0x41, 0xfa, 0x64, 0xe5, 0xec}};

class CameraFilter final : public IBaseFilter {
public:
    // A new filter with one reference.
    static CameraFilter* Create();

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
    class CapturePin;
    friend class CapturePin;

    CameraFilter();
    ~CameraFilter();

    // With the lock held: the streaming thread started, or stopped and waited for.
    void StartStreaming();
    void StopStreaming(std::unique_lock<std::recursive_mutex>& lock);

    std::atomic<ULONG> m_references{1};
    capture::LiveCount m_live;
    std::unique_ptr<CapturePin> m_pin;

    // The graph's calls may come back into the filter on the same thread
    // (a pin asked about itself while it connects): the lock is recursive.
    std::recursive_mutex m_lock;
    FILTER_STATE m_state = State_Stopped;
    fw::ComPtr<IReferenceClock> m_clock;
    IFilterGraph* m_graph = nullptr;    // not counted: the graph holds the filter
    IMediaEventSink* m_events = nullptr;  // the graph's, likewise
    fw::KernelHandle m_stopStreaming;
    std::thread m_streaming;
};

}  // namespace sim
