// What a DirectShow filter of one pin has the same whatever it does, for the
// sink and for the emulated camera: its reference count, its class and name,
// the clock and the graph it is given, and its one pin enumerated and found
// by name. The state changes (Stop, Pause, Run) are each filter's own.
//
// The graph calls a filter from its own thread and the source's streaming
// thread, and may come back into it on the same thread (a pin asked about
// itself while it connects), so the lock is recursive and shared with the
// derived filter and its pin.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <atomic>
#include <mutex>

#include "capture/ComObject.h"
#include "capture/MediaType.h"
#include "framework/ComPtr.h"

namespace capture {

class OnePinFilter : public IBaseFilter {
public:
    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IPersist
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override;
    // IMediaFilter, but for the state changes
    HRESULT STDMETHODCALLTYPE GetState(DWORD timeout, FILTER_STATE* state) override;
    HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
    HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;
    // IBaseFilter
    HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;

protected:
    // Made with one reference. The three texts outlive the filter.
    OnePinFilter(const CLSID& id, const wchar_t* name, const wchar_t* pinName);
    virtual ~OnePinFilter() = default;
    OnePinFilter(const OnePinFilter&) = delete;
    OnePinFilter& operator=(const OnePinFilter&) = delete;

    virtual IPin& OnePin() = 0;

    std::recursive_mutex m_lock;  // all below, and the derived filter's state
    FILTER_STATE m_state = State_Stopped;
    // The graph's, not counted: the graph holds the filter, and a count back
    // would keep both alive.
    IFilterGraph* m_graph = nullptr;
    IMediaEventSink* m_events = nullptr;

private:
    std::atomic<ULONG> m_references{1};
    LiveCount m_live;
    const CLSID& m_id;
    const wchar_t* m_name;
    const wchar_t* m_pinName;
    fw::ComPtr<IReferenceClock> m_clock;
};

// For the pins: `text` as QueryId hands an id out (CoTaskMemAlloc), and a
// pin's PIN_INFO, its filter counted.
HRESULT CopyText(const wchar_t* text, LPWSTR* out);
HRESULT FillPinInfo(IBaseFilter& filter, PIN_DIRECTION direction, const wchar_t* name, PIN_INFO* info);
// IPin's answers about its connection, from what the pin holds (null: not
// connected): ConnectedTo's pin, counted; ConnectionMediaType's copy; and
// QueryDirection's.
HRESULT AnswerConnectedTo(IPin* connected, IPin** pin);
HRESULT AnswerConnectionType(const AM_MEDIA_TYPE* connected, AM_MEDIA_TYPE* type);
HRESULT AnswerDirection(PIN_DIRECTION direction, PIN_DIRECTION* out);

}  // namespace capture
