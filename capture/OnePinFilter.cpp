/*
 * Answers the COM calls that a one-pin filter can settle without knowing its job. The derived
 * filter supplies the pin through OnePin and changes m_state itself; clock, graph and state are
 * used under the shared recursive lock. The filter, pin, clock and graph pointers given out are
 * counted, so the caller must release them. The free functions at the end build a pin's answers
 * from values passed in and take no lock, so a pin holds its filter's lock around those that read
 * its connection.
 */
#include "capture/OnePinFilter.h"

#include <vfwmsgs.h>

#include <cstring>
#include <cwchar>

#include "capture/ComEnumerators.h"

namespace capture {

OnePinFilter::OnePinFilter(const CLSID& id, const wchar_t* name, const wchar_t* pinName)
    : m_id(id), m_name(name), m_pinName(pinName) {}

HRESULT STDMETHODCALLTYPE OnePinFilter::QueryInterface(REFIID id, void** object) {
    IBaseFilter* filter = this;  // each of its interfaces is the one before with more
    return AnswerQueryInterface(
        id, object, {{IID_IBaseFilter, filter}, {IID_IMediaFilter, filter}, {IID_IPersist, filter}});
}

ULONG STDMETHODCALLTYPE OnePinFilter::AddRef() {
    return ++m_references;
}

ULONG STDMETHODCALLTYPE OnePinFilter::Release() {
    // Kept in a local, since the members are gone once delete has run.
    const ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT STDMETHODCALLTYPE OnePinFilter::GetClassID(CLSID* id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    *id = m_id;
    return S_OK;
}

// The timeout goes unused: the state is answered as it stands, without waiting.
HRESULT STDMETHODCALLTYPE OnePinFilter::GetState(DWORD, FILTER_STATE* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    *state = m_state;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OnePinFilter::SetSyncSource(IReferenceClock* clock) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_clock = fw::ComPtr<IReferenceClock>::Share(clock);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OnePinFilter::GetSyncSource(IReferenceClock** clock) {
    if (clock == nullptr) {
        return E_POINTER;
    }
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    *clock = m_clock.Get();
    // Having no clock is a valid answer: null with S_OK.
    if (*clock != nullptr) {
        (*clock)->AddRef();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OnePinFilter::EnumPins(IEnumPins** pins) {
    return EnumerateOnePin(OnePin(), pins);
}

HRESULT STDMETHODCALLTYPE OnePinFilter::FindPin(LPCWSTR id, IPin** pin) {
    if (id == nullptr || pin == nullptr) {
        return E_POINTER;
    }
    // An exact comparison, case included, so a pin's QueryId must give the same text as the
    // pinName passed to the constructor.
    if (std::wcscmp(id, m_pinName) != 0) {
        *pin = nullptr;
        return VFW_E_NOT_FOUND;
    }
    *pin = &OnePin();
    (*pin)->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OnePinFilter::QueryFilterInfo(FILTER_INFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    // wcsncpy writes no terminator when the name fills the count, so the last element is set by
    // hand; a longer name is cut.
    std::wcsncpy(info->achName, m_name, MAX_FILTER_NAME - 1);
    info->achName[MAX_FILTER_NAME - 1] = L'\0';
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    info->pGraph = m_graph;
    if (m_graph != nullptr) {
        m_graph->AddRef();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OnePinFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_graph = graph;
    // Cleared first, so that leaving the graph (null) or joining one without an event sink leaves
    // no old pointer behind.
    m_events = nullptr;
    IMediaEventSink* events = nullptr;
    if (graph != nullptr &&
        SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&events))) &&
        events != nullptr) {
        m_events = events;
        // QueryInterface counted it; the count is given back at once, as m_events is held
        // uncounted like m_graph.
        events->Release();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OnePinFilter::QueryVendorInfo(LPWSTR*) {
    return E_NOTIMPL;
}

HRESULT CopyText(const wchar_t* text, LPWSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    // The terminator is copied too: "Input" takes (5 + 1) * 2 = 12 bytes.
    const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
    if (*out == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(*out, text, bytes);
    return S_OK;
}

HRESULT FillPinInfo(IBaseFilter& filter, PIN_DIRECTION direction, const wchar_t* name, PIN_INFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    info->pFilter = &filter;
    filter.AddRef();
    info->dir = direction;
    std::wcsncpy(info->achName, name, MAX_PIN_NAME - 1);
    info->achName[MAX_PIN_NAME - 1] = L'\0';
    return S_OK;
}

HRESULT AnswerConnectedTo(IPin* connected, IPin** pin) {
    if (pin == nullptr) {
        return E_POINTER;
    }
    *pin = connected;
    // Null has been stored by now, so an unconnected pin leaves the caller no stale pointer.
    if (connected == nullptr) {
        return VFW_E_NOT_CONNECTED;
    }
    connected->AddRef();
    return S_OK;
}

HRESULT AnswerConnectionType(const AM_MEDIA_TYPE* connected, AM_MEDIA_TYPE* type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    *type = AM_MEDIA_TYPE{};
    // The caller's structure has been overwritten, not freed, so it must hold nothing on entry;
    // after either failure it is empty.
    if (connected == nullptr) {
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaTypeContents(*connected, *type) ? S_OK : E_OUTOFMEMORY;
}

HRESULT AnswerDirection(PIN_DIRECTION direction, PIN_DIRECTION* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = direction;
    return S_OK;
}

}  // namespace capture
