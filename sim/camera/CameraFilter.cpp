#include "sim/camera/CameraFilter.h"

#include <evcode.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "capture/ComEnumerators.h"
#include "capture/MediaType.h"
#include "sim/CameraIdentity.h"
#include "sim/CameraRegistration.h"
#include "sim/CameraScene.h"
#include "sim/camera/CameraFormats.h"

namespace sim {
namespace {

constexpr wchar_t kPinName[] = L"Capture";
// A waitable timer of the system's finest resolution (Windows 10 1803 on);
// without it, 60 frames a second would come in pairs at the 15.6 ms tick.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
// How often the streaming thread looks whether the camera is still plugged in.
constexpr LONGLONG kPlugCheckMs = 100;
// The allocator's buffers: one being filled, one being received, one spare.
constexpr long kBuffers = 3;

LONGLONG Now(LONGLONG frequency) {
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart * 10'000'000 / frequency;  // in 100 ns units
}

// What the streaming thread works with; fixed while it runs.
struct Streaming {
    fw::ComPtr<IMemAllocator> allocator;
    fw::ComPtr<IMemInputPin> input;
    CameraFormat format;
    HANDLE stop = nullptr;
    IMediaEventSink* events = nullptr;
    IUnknown* filter = nullptr;  // what EC_DEVICE_LOST names
};

// Sends frames at the format's rate from the stream's start, until it is
// stopped, the sink takes no more or the camera is unplugged. A frame whose
// time has passed by more than two intervals is skipped, as a camera drops
// frames that no one took.
void Stream(Streaming streaming) {
    const CameraFormat& format = streaming.format;
    SceneDrawer drawer(format.width, format.height);
    fw::KernelHandle timer(
        ::CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
    if (!timer.IsOpen()) {
        timer = fw::KernelHandle(::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
    }
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    const LONGLONG interval = format.Interval();
    const LONGLONG start = Now(frequency.QuadPart);
    LONGLONG nextPlugCheck = start;
    for (LONGLONG frame = 0;; ++frame) {
        LONGLONG now = Now(frequency.QuadPart);
        if (now - start > (frame + 2) * interval) {
            frame = (now - start) / interval;
        }
        const LONGLONG due = start + frame * interval;
        if (due > now && timer.IsOpen()) {
            LARGE_INTEGER wait;
            wait.QuadPart = -(due - now);
            ::SetWaitableTimer(timer.Get(), &wait, 0, nullptr, nullptr, FALSE);
            const HANDLE handles[] = {streaming.stop, timer.Get()};
            if (::WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
                return;
            }
        } else if (::WaitForSingleObject(streaming.stop, 0) == WAIT_OBJECT_0) {
            return;
        }
        now = Now(frequency.QuadPart);
        if (now >= nextPlugCheck) {
            nextPlugCheck = now + kPlugCheckMs * 10'000;
            if (!CameraRegistered()) {
                if (streaming.events != nullptr) {
                    streaming.events->Notify(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(streaming.filter), 0);
                }
                return;
            }
        }
        fw::ComPtr<IMediaSample> sample;
        BYTE* data = nullptr;
        if (FAILED(streaming.allocator->GetBuffer(sample.Put(), nullptr, nullptr, 0)) || !sample ||
            FAILED(sample->GetPointer(&data)) || data == nullptr ||
            static_cast<std::size_t>(sample->GetSize()) < format.FrameBytes()) {
            return;  // decommitted: the filter stops
        }
        const double seconds = static_cast<double>(frame) / format.framesPerSecond;
        if (format.nv12) {
            drawer.DrawNv12(data, format.Stride(), seconds);
        } else {
            drawer.DrawYuy2(data, format.Stride(), seconds);
        }
        REFERENCE_TIME begin = frame * interval;
        REFERENCE_TIME end = begin + interval;
        sample->SetActualDataLength(static_cast<long>(format.FrameBytes()));
        sample->SetTime(&begin, &end);
        sample->SetSyncPoint(TRUE);
        sample->SetDiscontinuity(frame == 0 ? TRUE : FALSE);
        if (streaming.input->Receive(sample.Get()) != S_OK) {
            return;
        }
    }
}

}  // namespace

class CameraFilter::CapturePin final : public IPin, public IAMStreamConfig, public IKsPropertySet {
public:
    explicit CapturePin(CameraFilter& filter) : m_filter(filter) {}

    // IUnknown, counted on the filter.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return capture::AnswerQueryInterface(id, object,
                                             {{IID_IPin, static_cast<IPin*>(this)},
                                              {IID_IAMStreamConfig, static_cast<IAMStreamConfig*>(this)},
                                              {IID_IKsPropertySet, static_cast<IKsPropertySet*>(this)}});
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_filter.AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_filter.Release(); }

    // IPin
    HRESULT STDMETHODCALLTYPE Connect(IPin* receiver, const AM_MEDIA_TYPE* type) override {
        if (receiver == nullptr) {
            return E_POINTER;
        }
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        if (m_connected) {
            return VFW_E_ALREADY_CONNECTED;
        }
        if (m_filter.m_state != State_Stopped) {
            return VFW_E_NOT_STOPPED;
        }
        std::vector<std::size_t> offers;
        if (type != nullptr && type->formattype != GUID_NULL) {
            const std::optional<std::size_t> offer = OfferOf(*type);
            if (!offer) {
                return VFW_E_TYPE_NOT_ACCEPTED;
            }
            offers.push_back(*offer);
        } else {
            if (m_chosen) {
                offers.push_back(*m_chosen);
            }
            for (std::size_t i = 0; i < CameraFormats().size(); ++i) {
                const bool fits = type == nullptr || type->subtype == GUID_NULL ||
                                  type->subtype == CameraMediaTypes()[i].Get().subtype;
                if (fits && (!m_chosen || i != *m_chosen)) {
                    offers.push_back(i);
                }
            }
        }
        for (const std::size_t offer : offers) {
            if (SUCCEEDED(ConnectWith(*receiver, offer))) {
                return S_OK;
            }
        }
        return VFW_E_NO_ACCEPTABLE_TYPES;
    }
    HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE Disconnect() override {
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        if (m_filter.m_state != State_Stopped) {
            return VFW_E_NOT_STOPPED;
        }
        if (!m_connected) {
            return S_FALSE;
        }
        m_connected.Reset();
        m_input.Reset();
        m_allocator.Reset();
        m_offer.reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override {
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        return capture::AnswerConnectedTo(m_connected.Get(), pin);
    }
    HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* type) override {
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        return capture::AnswerConnectionType(m_offer ? &CameraMediaTypes()[*m_offer].Get() : nullptr, type);
    }
    HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override {
        return capture::FillPinInfo(m_filter, PINDIR_OUTPUT, kPinName, info);
    }
    HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override {
        return capture::AnswerDirection(PINDIR_OUTPUT, direction);
    }
    HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override { return capture::CopyText(kPinName, id); }
    HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* type) override {
        if (type == nullptr) {
            return E_POINTER;
        }
        return type->formattype != GUID_NULL && OfferOf(*type) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override {
        static const auto all = std::make_shared<const std::vector<capture::MediaType>>([] {
            std::vector<capture::MediaType> copies;
            for (const capture::MediaType& type : CameraMediaTypes()) {
                capture::MediaType copy;
                copy.Assign(type.Get());
                copies.push_back(std::move(copy));
            }
            return copies;
        }());
        return capture::EnumerateMediaTypes(all, types);
    }
    HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    // An output pin is told none of these.
    HRESULT STDMETHODCALLTYPE EndOfStream() override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE BeginFlush() override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE EndFlush() override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

    // IAMStreamConfig: the offer the next connection takes.
    HRESULT STDMETHODCALLTYPE SetFormat(AM_MEDIA_TYPE* type) override {
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        if (type == nullptr) {
            m_chosen.reset();
            return S_OK;
        }
        const std::optional<std::size_t> offer = OfferOf(*type);
        if (!offer) {
            return VFW_E_INVALIDMEDIATYPE;
        }
        if (m_offer && *m_offer != *offer) {
            return VFW_E_ALREADY_CONNECTED;
        }
        m_chosen = offer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFormat(AM_MEDIA_TYPE** type) override {
        if (type == nullptr) {
            return E_POINTER;
        }
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        const std::size_t offer = m_offer ? *m_offer : m_chosen.value_or(0);
        *type = capture::NewMediaTypeCopy(CameraMediaTypes()[offer].Get());
        return *type != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetNumberOfCapabilities(int* count, int* size) override {
        if (count == nullptr || size == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<int>(CameraFormats().size());
        *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override {
        if (type == nullptr || caps == nullptr) {
            return E_POINTER;
        }
        if (index < 0 || static_cast<std::size_t>(index) >= CameraFormats().size()) {
            return S_FALSE;
        }
        const VIDEO_STREAM_CONFIG_CAPS filled = CapsOf(CameraFormats()[static_cast<std::size_t>(index)]);
        std::memcpy(caps, &filled, sizeof filled);
        *type = capture::NewMediaTypeCopy(CameraMediaTypes()[static_cast<std::size_t>(index)].Get());
        return *type != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // IKsPropertySet: the pin's category, capture, and nothing else.
    HRESULT STDMETHODCALLTYPE Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) override {
        return E_PROP_SET_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD size,
                                  DWORD* returned) override {
        if (set != AMPROPSETID_Pin) {
            return E_PROP_SET_UNSUPPORTED;
        }
        if (id != AMPROPERTY_PIN_CATEGORY) {
            return E_PROP_ID_UNSUPPORTED;
        }
        if (data == nullptr && returned == nullptr) {
            return E_POINTER;
        }
        if (returned != nullptr) {
            *returned = sizeof(GUID);
        }
        if (data == nullptr) {
            return S_OK;
        }
        if (size < sizeof(GUID)) {
            return E_UNEXPECTED;
        }
        std::memcpy(data, &PIN_CATEGORY_CAPTURE, sizeof(GUID));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) override {
        if (set != AMPROPSETID_Pin) {
            return E_PROP_SET_UNSUPPORTED;
        }
        if (id != AMPROPERTY_PIN_CATEGORY) {
            return E_PROP_ID_UNSUPPORTED;
        }
        if (support != nullptr) {
            *support = KSPROPERTY_SUPPORT_GET;
        }
        return S_OK;
    }

    // With the filter's lock held.
    bool Connected() const { return m_connected.Get() != nullptr; }
    HRESULT Commit() { return m_allocator ? m_allocator->Commit() : S_OK; }
    fw::ComPtr<IMemAllocator> Allocator() const {
        return fw::ComPtr<IMemAllocator>::Share(m_allocator.Get());
    }
    Streaming StreamingSetup() const {
        Streaming streaming;
        streaming.allocator = fw::ComPtr<IMemAllocator>::Share(m_allocator.Get());
        streaming.input = fw::ComPtr<IMemInputPin>::Share(m_input.Get());
        streaming.format = CameraFormats()[m_offer.value_or(0)];
        return streaming;
    }

private:
    // Offers the type to `receiver`, then agrees on the buffers the frames go in.
    HRESULT ConnectWith(IPin& receiver, std::size_t offer) {
        const CameraFormat& format = CameraFormats()[offer];
        HRESULT result = receiver.ReceiveConnection(this, &CameraMediaTypes()[offer].Get());
        if (FAILED(result)) {
            return result;
        }
        fw::ComPtr<IMemInputPin> input;
        fw::ComPtr<IMemAllocator> allocator;
        result = receiver.QueryInterface(IID_IMemInputPin, input.PutVoid());
        if (SUCCEEDED(result) && (FAILED(input->GetAllocator(allocator.Put())) || !allocator)) {
            result = ::CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IMemAllocator, allocator.PutVoid());
        }
        if (SUCCEEDED(result)) {
            ALLOCATOR_PROPERTIES wanted{kBuffers, static_cast<long>(format.FrameBytes()), 1, 0};
            ALLOCATOR_PROPERTIES needs{};
            if (SUCCEEDED(input->GetAllocatorRequirements(&needs))) {
                wanted.cBuffers = needs.cBuffers > wanted.cBuffers ? needs.cBuffers : wanted.cBuffers;
                wanted.cbAlign = needs.cbAlign > 0 ? needs.cbAlign : 1;
                wanted.cbPrefix = needs.cbPrefix;
            }
            ALLOCATOR_PROPERTIES actual{};
            result = allocator->SetProperties(&wanted, &actual);
            if (SUCCEEDED(result) && actual.cbBuffer < wanted.cbBuffer) {
                result = VFW_E_SIZENOTSET;
            }
        }
        if (SUCCEEDED(result)) {
            result = input->NotifyAllocator(allocator.Get(), FALSE);
        }
        if (FAILED(result)) {
            receiver.Disconnect();
            return result;
        }
        m_connected = fw::ComPtr<IPin>::Share(&receiver);
        m_input = std::move(input);
        m_allocator = std::move(allocator);
        m_offer = offer;
        return S_OK;
    }

    CameraFilter& m_filter;
    // Under the filter's lock.
    fw::ComPtr<IPin> m_connected;
    fw::ComPtr<IMemInputPin> m_input;
    fw::ComPtr<IMemAllocator> m_allocator;
    std::optional<std::size_t> m_offer;   // the connection's
    std::optional<std::size_t> m_chosen;  // SetFormat's, for the next connection
};

CameraFilter* CameraFilter::Create() {
    return new (std::nothrow) CameraFilter();
}

CameraFilter::CameraFilter()
    : OnePinFilter(kCameraClassId, kCameraName, kPinName),
      m_pin(std::make_unique<CapturePin>(*this)),
      m_stopStreaming(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

IPin& CameraFilter::OnePin() {
    return *m_pin;
}

CameraFilter::~CameraFilter() {
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    m_state = State_Stopped;
    StopStreaming(lock);
}

void CameraFilter::StartStreaming() {
    if (m_streaming.joinable() || !m_pin->Connected()) {
        return;
    }
    ::ResetEvent(m_stopStreaming.Get());
    Streaming streaming = m_pin->StreamingSetup();
    streaming.stop = m_stopStreaming.Get();
    streaming.events = m_events;
    streaming.filter = static_cast<IBaseFilter*>(this);
    m_streaming = std::thread(Stream, std::move(streaming));
}

void CameraFilter::StopStreaming(std::unique_lock<std::recursive_mutex>& lock) {
    ::SetEvent(m_stopStreaming.Get());
    std::thread streaming = std::move(m_streaming);
    // The thread may be waiting for a buffer: it gets none once decommitted.
    const fw::ComPtr<IMemAllocator> allocator =
        m_state == State_Stopped ? m_pin->Allocator() : fw::ComPtr<IMemAllocator>();
    lock.unlock();
    if (allocator) {
        allocator->Decommit();
    }
    if (streaming.joinable()) {
        streaming.join();
    }
    lock.lock();
}

HRESULT STDMETHODCALLTYPE CameraFilter::Stop() {
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    m_state = State_Stopped;
    StopStreaming(lock);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CameraFilter::Pause() {
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    if (m_state == State_Stopped) {
        if (const HRESULT result = m_pin->Commit(); FAILED(result)) {
            return result;
        }
    }
    m_state = State_Paused;
    StopStreaming(lock);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CameraFilter::Run(REFERENCE_TIME) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_state == State_Stopped) {
        if (const HRESULT result = m_pin->Commit(); FAILED(result)) {
            return result;
        }
    }
    m_state = State_Running;
    StartStreaming();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CameraFilter::GetState(DWORD timeout, FILTER_STATE* state) {
    const HRESULT result = OnePinFilter::GetState(timeout, state);
    // A live source has nothing to show before it runs.
    return SUCCEEDED(result) && *state == State_Paused ? VFW_S_CANT_CUE : result;
}

}  // namespace sim
