/*
 * Ends a DirectShow graph in a filter whose one input pin copies arriving frames into a
 * NewestFrame. The source's pin proposes a type through ReceiveConnection, which stores the
 * connection, the type and its parsed format together; from then on Receive checks and copies
 * samples by that format. The filter's recursive lock guards connection, state and flushing, while
 * a second mutex lets samples in one at a time. When a sample brings another format, or the source
 * reports its end while streaming, the pin ends the stream with a text and does not negotiate
 * again.
 */
#include "capture/SinkFilter.h"

#include <uuids.h>
#include <vfwmsgs.h>

#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "capture/ComEnumerators.h"
#include "capture/MediaFormat.h"

namespace capture {
namespace {

// {C95E0760-319E-4FD7-BF45-09210AA60B8F}: no one creates the sink by its
// class; the graph only asks for it.
constexpr CLSID kSinkClassId = {0xc95e0760, 0x319e, 0x4fd7, {0xbf, 0x45, 0x09, 0x21, 0x0a, 0xa6, 0x0b, 0x8f}};
constexpr wchar_t kPinName[] = L"Input";
constexpr wchar_t kFilterName[] = L"QRT48 frame sink";

constexpr wchar_t kFormatChanged[] =
    L"The camera changed its picture format while streaming; the stream ended.";
constexpr wchar_t kStoppedSending[] = L"The camera stopped sending pictures; the stream ended.";

}  // namespace

// The pin has no count of its own: a reference to it is one to the filter, which owns it, so a
// held pin keeps both alive. Receive takes m_receiving first and the filter's lock inside it; code
// that holds the filter's lock must not wait for m_receiving, or two threads could block each
// other.
class SinkFilter::InputPin final : public IPin, public IMemInputPin {
public:
    explicit InputPin(SinkFilter& filter) : m_filter(filter) {}

    // IUnknown, counted on the filter.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return AnswerQueryInterface(
            id, object,
            {{IID_IPin, static_cast<IPin*>(this)}, {IID_IMemInputPin, static_cast<IMemInputPin*>(this)}});
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_filter.AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_filter.Release(); }

    // IPin. The source's output pin connects to this one, never the other way.
    HRESULT STDMETHODCALLTYPE Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override {
        if (connector == nullptr || type == nullptr) {
            return E_POINTER;
        }
        PIN_DIRECTION direction = PINDIR_INPUT;
        if (FAILED(connector->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) {
            return VFW_E_INVALID_DIRECTION;
        }
        const std::optional<VideoFormat> format = VideoFormatOf(*type);
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        // Only a stopped, unconnected filter takes a connection, so none can be swapped under a
        // running stream.
        if (m_filter.m_connected) {
            return VFW_E_ALREADY_CONNECTED;
        }
        if (m_filter.m_state != State_Stopped) {
            return VFW_E_NOT_STOPPED;
        }
        if (!format) {
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        // Assign can fail, so it comes before the other two: on failure m_connected and m_format
        // are still empty and the pin stays unconnected.
        if (!m_filter.m_type.Assign(*type)) {
            return E_OUTOFMEMORY;
        }
        m_filter.m_connected = fw::ComPtr<IPin>::Share(connector);
        m_filter.m_format = format;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Disconnect() override {
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        if (m_filter.m_state != State_Stopped) {
            return VFW_E_NOT_STOPPED;
        }
        if (!m_filter.m_connected) {
            return S_FALSE;
        }
        m_filter.m_connected.Reset();
        m_filter.m_type.Reset();
        m_filter.m_format.reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override {
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        return AnswerConnectedTo(m_filter.m_connected.Get(), pin);
    }
    HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* type) override {
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        return AnswerConnectionType(m_filter.m_connected ? &m_filter.m_type.Get() : nullptr, type);
    }
    HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override {
        return FillPinInfo(m_filter, PINDIR_INPUT, kPinName, info);
    }
    HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override {
        return AnswerDirection(PINDIR_INPUT, direction);
    }
    HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override { return CopyText(kPinName, id); }
    // While connected, only the format it has: a change in mid-stream ends the stream instead.
    HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* type) override {
        if (type == nullptr) {
            return E_POINTER;
        }
        const std::optional<VideoFormat> format = VideoFormatOf(*type);
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        // Without a connection m_format is empty, and any type that VideoFormatOf can read is
        // accepted.
        if (!format || (m_filter.m_format && *format != *m_filter.m_format)) {
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override {
        if (types == nullptr) {
            return E_POINTER;
        }
        // None of its own: the source proposes, the pin accepts or refuses.
        static const auto none = std::make_shared<const std::vector<MediaType>>();
        return EnumerateMediaTypes(none, types);
    }
    HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndOfStream() override {
        bool streaming = false;
        {
            // Read under the lock but acted on after it, so End signals and posts without the
            // filter's lock. An end that comes while stopped or flushing is ignored.
            const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
            streaming = m_filter.m_state != State_Stopped && !m_filter.m_flushing;
        }
        if (streaming) {
            m_filter.m_frames->End(kStoppedSending);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE BeginFlush() override { return SetFlushing(true); }
    HRESULT STDMETHODCALLTYPE EndFlush() override { return SetFlushing(false); }
    HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

    // IMemInputPin: the source brings its allocator; the sink copies each frame out.
    HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override {
        if (allocator == nullptr) {
            return E_POINTER;
        }
        *allocator = nullptr;
        return VFW_E_NO_ALLOCATOR;
    }
    HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL) override {
        // The allocator is not kept: Receive copies the bytes before it returns and holds on to no
        // sample.
        return allocator == nullptr ? E_POINTER : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override {
        if (sample == nullptr) {
            return E_POINTER;
        }
        // One sample at a time: the back buffer is the streaming thread's.
        const std::lock_guard<std::mutex> receiving(m_receiving);
        std::optional<VideoFormat> format;
        {
            // State and format are taken as one snapshot; the copy below runs without the filter's
            // lock, so Stop or a query need not wait for it.
            const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
            if (m_filter.m_state == State_Stopped) {
                return VFW_E_WRONG_STATE;
            }
            if (m_filter.m_flushing) {
                return S_FALSE;
            }
            format = m_filter.m_format;
        }
        if (!format) {
            return VFW_E_NOT_CONNECTED;
        }
        // Comes before the length test, since `needed` is computed from the connected format and
        // would be wrong for another.
        if (FormatChanged(*sample, *format)) {
            m_filter.m_frames->End(kFormatChanged);
            return S_FALSE;  // the source sends no more
        }
        BYTE* data = nullptr;
        const long length = sample->GetActualDataLength();
        const std::size_t needed = format->FrameBytes();
        // A negative length is caught before the cast, which would turn it into a huge size that
        // passes the comparison. The refused sample is still answered with S_OK, so one short
        // frame does not stop the source.
        if (FAILED(sample->GetPointer(&data)) || data == nullptr || length < 0 ||
            static_cast<std::size_t>(length) < needed) {
            m_filter.m_frames->CountRefused();
            return S_OK;
        }
        VideoFrame& frame = m_filter.m_frames->Back();
        frame.format = *format;
        // Sized to the format, not to the sample, so extra bytes at a longer sample's end are left
        // out.
        frame.bytes.resize(needed);
        std::memcpy(frame.bytes.data(), data, needed);
        m_filter.m_frames->Publish();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, long count, long* processed) override {
        if (samples == nullptr || processed == nullptr) {
            return E_POINTER;
        }
        *processed = 0;
        HRESULT result = S_OK;
        // Stops at the first answer other than S_OK and leaves that sample uncounted: if the
        // second of three changes the format, `processed` is 1 and the result S_FALSE. Samples
        // refused as too short were answered S_OK and do count.
        while (*processed < count && result == S_OK) {
            result = Receive(samples[*processed]);
            if (result == S_OK) {
                ++*processed;
            }
        }
        return result;
    }
    // S_FALSE says that Receive does not block: a frame not yet taken is replaced, not waited for.
    HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_FALSE; }

private:
    // While the flag is set, Receive answers S_FALSE and EndOfStream is ignored. A frame already
    // pending in NewestFrame stays there.
    HRESULT SetFlushing(bool flushing) {
        const std::lock_guard<std::recursive_mutex> lock(m_filter.m_lock);
        m_filter.m_flushing = flushing;
        return S_OK;
    }
    // A sample that carries a type of another format (the same one again is no change).
    static bool FormatChanged(IMediaSample& sample, const VideoFormat& format) {
        AM_MEDIA_TYPE* type = nullptr;
        // A sample without a type of its own answers S_FALSE and so keeps the connected format.
        if (sample.GetMediaType(&type) != S_OK || type == nullptr) {
            return false;
        }
        MediaTypeBlock owned;
        *owned.Put() = type;
        const std::optional<VideoFormat> changed = VideoFormatOf(*type);
        // A type that cannot be read counts as a change too.
        return !changed || *changed != format;
    }

    SinkFilter& m_filter;
    std::mutex m_receiving;
};

// The count starts at 1, and storing through Put adopts that reference without adding another. The
// result is null when the filter cannot be allocated.
fw::ComPtr<SinkFilter> SinkFilter::Create(std::shared_ptr<NewestFrame> frames) {
    fw::ComPtr<SinkFilter> filter;
    *filter.Put() = new (std::nothrow) SinkFilter(std::move(frames));
    return filter;
}

SinkFilter::SinkFilter(std::shared_ptr<NewestFrame> frames)
    : OnePinFilter(kSinkClassId, kFilterName, kPinName),
      m_frames(std::move(frames)),
      m_pin(std::make_unique<InputPin>(*this)) {}

// Defined after InputPin because destroying m_pin needs the complete class.
SinkFilter::~SinkFilter() = default;

IPin* SinkFilter::Pin() {
    return m_pin.get();
}

IPin& SinkFilter::OnePin() {
    return *m_pin;
}

std::optional<VideoFormat> SinkFilter::Format() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_format;
}

// Has an effect only once connected, and Disconnect drops the mark with the format. Frames
// received later carry it, and RangeOf then takes an unstated range as full.
void SinkFilter::SetDecodedFromMjpeg() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_format) {
        m_format->decodedFromMjpeg = true;
    }
}

HRESULT STDMETHODCALLTYPE SinkFilter::Stop() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_state = State_Stopped;
    return S_OK;
}

// Receive tests only for State_Stopped, so frames are taken while paused just as while running.
HRESULT STDMETHODCALLTYPE SinkFilter::Pause() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_state = State_Paused;
    return S_OK;
}

// The start time is ignored: frames are published as they arrive, not at their time stamps.
HRESULT STDMETHODCALLTYPE SinkFilter::Run(REFERENCE_TIME) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_state = State_Running;
    return S_OK;
}

}  // namespace capture
