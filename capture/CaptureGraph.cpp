#include "capture/CaptureGraph.h"

#include <evcode.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "capture/MediaFormat.h"
#include "capture/MediaType.h"

namespace capture {
namespace {

// Past these a camera's list is not believed: no camera offers thousands.
constexpr int kMostOffers = 1000;
constexpr int kLargestCapsSize = 4096;
constexpr long long kFullHdArea = 1920LL * 1080;
constexpr double kFastestRate = 60.5;
constexpr int kCompressed = 3;  // SubtypePreference of a type only a decoder brings to the sink

constexpr wchar_t kDeviceLost[] = L"The camera was unplugged or lost; the stream ended.";
constexpr wchar_t kStoppedSending[] = L"The camera stopped sending pictures; the stream ended.";

struct Offer {
    MediaTypeBlock type;
    int preference = kCompressed;
    DeclaredSize size;

    double Rate() const {
        return size.frameInterval > 0 ? 1e7 / static_cast<double>(size.frameInterval) : 0.0;
    }
};

// Sorts before `other` by the order CaptureGraph.h gives.
bool Before(const Offer& a, const Offer& b) {
    if (a.preference != b.preference) {
        return a.preference < b.preference;
    }
    const long long areaA = 1LL * a.size.width * a.size.height;
    const long long areaB = 1LL * b.size.width * b.size.height;
    const bool fitsA = areaA <= kFullHdArea;
    const bool fitsB = areaB <= kFullHdArea;
    if (fitsA != fitsB) {
        return fitsA;
    }
    if (areaA != areaB) {
        return fitsA ? areaA > areaB : areaA < areaB;
    }
    const bool slowA = a.Rate() <= kFastestRate;
    const bool slowB = b.Rate() <= kFastestRate;
    if (slowA != slowB) {
        return slowA;
    }
    return slowA ? a.Rate() > b.Rate() : a.Rate() < b.Rate();
}

bool Matches(const Offer& offer, const StreamRequest& request) {
    if (request.pixels && offer.preference != static_cast<int>(*request.pixels)) {
        return false;
    }
    if ((request.width != 0 && offer.size.width != request.width) ||
        (request.height != 0 && offer.size.height != request.height)) {
        return false;
    }
    return request.framesPerSecond == 0 || std::abs(offer.Rate() - request.framesPerSecond) <= 0.5;
}

void AddOffer(MediaTypeBlock type, std::vector<Offer>& offers) {
    if (type.Get() == nullptr) {
        return;
    }
    const std::optional<int> preference = SubtypePreference(*type.Get());
    const std::optional<DeclaredSize> size = DeclaredSizeOf(*type.Get());
    if (preference && size) {
        offers.push_back(Offer{std::move(type), *preference, *size});
    }
}

// What the pin offers: its stream configuration's list where it has one (a
// capture pin's, with every size and rate), otherwise its media types.
std::vector<Offer> OffersOf(IPin& pin, IAMStreamConfig* config) {
    std::vector<Offer> offers;
    int count = 0;
    int capsSize = 0;
    if (config != nullptr && SUCCEEDED(config->GetNumberOfCapabilities(&count, &capsSize)) && count > 0 &&
        count <= kMostOffers && capsSize > 0 && capsSize <= kLargestCapsSize) {
        std::vector<BYTE> caps(static_cast<std::size_t>(capsSize));
        for (int i = 0; i < count; ++i) {
            MediaTypeBlock type;
            if (SUCCEEDED(config->GetStreamCaps(i, type.Put(), caps.data()))) {
                AddOffer(std::move(type), offers);
            }
        }
    }
    fw::ComPtr<IEnumMediaTypes> types;
    if (offers.empty() && SUCCEEDED(pin.EnumMediaTypes(types.Put())) && types) {
        MediaTypeBlock type;
        for (int i = 0; i < kMostOffers && types->Next(1, type.Put(), nullptr) == S_OK; ++i) {
            AddOffer(std::move(type), offers);
        }
    }
    return offers;
}

bool IsCapturePin(IPin& pin) {
    fw::ComPtr<IKsPropertySet> properties;
    if (FAILED(pin.QueryInterface(IID_IKsPropertySet, properties.PutVoid())) || !properties) {
        return false;
    }
    GUID category{};
    DWORD returned = 0;
    return SUCCEEDED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category,
                                     sizeof category, &returned)) &&
           returned == sizeof category && category == PIN_CATEGORY_CAPTURE;
}

// The source's capture pin, or its first output pin when none says it is one.
fw::ComPtr<IPin> CapturePinOf(IBaseFilter& source) {
    fw::ComPtr<IEnumPins> pins;
    fw::ComPtr<IPin> firstOutput;
    if (FAILED(source.EnumPins(pins.Put())) || !pins) {
        return firstOutput;
    }
    fw::ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK && pin) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        if (FAILED(pin->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) {
            continue;
        }
        if (IsCapturePin(*pin.Get())) {
            return pin;
        }
        if (!firstOutput) {
            firstOutput = std::move(pin);
        }
    }
    return firstOutput;
}

// "NV12 picture of 1280 x 720 at 30 frames a second", of what was asked.
std::wstring RequestText(const StreamRequest& request) {
    std::wstring text =
        request.pixels ? std::wstring(PixelFormatName(*request.pixels)) + L" picture" : L"picture";
    if (request.width != 0 || request.height != 0) {
        text += L" of " + (request.width != 0 ? std::to_wstring(request.width) : std::wstring(L"any width")) +
                L" x " +
                (request.height != 0 ? std::to_wstring(request.height) : std::wstring(L"any height"));
    }
    if (request.framesPerSecond != 0) {
        text += L" at " + std::to_wstring(request.framesPerSecond) + L" frames a second";
    }
    return text;
}

}  // namespace

std::wstring CaptureGraph::Start(const DirectShowModule& directShow, IMoniker& camera,
                                 const StreamRequest& request, std::shared_ptr<NewestFrame> frames) {
    m_directShow = &directShow;
    HRESULT result = ::CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                        m_graph.PutVoid());
    if (FAILED(result)) {
        return IsMissingClass(result)
                   ? NoSupportText(L"filter graph", result)
                   : L"The camera's graph could not be made: " + directShow.ErrorText(result) + L".";
    }
    result = camera.BindToObject(nullptr, nullptr, IID_IBaseFilter, m_source.PutVoid());
    if (FAILED(result) || !m_source) {
        Stop();
        return L"The camera could not be opened: " + directShow.ErrorText(result) + L".";
    }
    m_sink = SinkFilter::Create(std::move(frames));
    if (!m_sink) {
        Stop();
        return L"The camera could not be opened: out of memory.";
    }
    result = m_graph->AddFilter(m_source.Get(), L"Camera");
    if (SUCCEEDED(result)) {
        result = m_graph->AddFilter(m_sink.Get(), L"Frames");
    }
    if (FAILED(result)) {
        Stop();
        return L"The camera could not be put into a graph: " + directShow.ErrorText(result) + L".";
    }
    const fw::ComPtr<IPin> output = CapturePinOf(*m_source.Get());
    if (!output) {
        Stop();
        return L"The camera has no video output.";
    }
    if (std::wstring failure = Connect(*output.Get(), request); !failure.empty()) {
        Stop();
        return failure;
    }

    // No clock: each frame is kept the moment it arrives, whatever its time stamp.
    fw::ComPtr<IMediaFilter> timing;
    if (SUCCEEDED(m_graph->QueryInterface(IID_IMediaFilter, timing.PutVoid())) && timing) {
        timing->SetSyncSource(nullptr);
    }
    OAEVENT eventHandle = 0;
    if (FAILED(m_graph->QueryInterface(IID_IMediaControl, m_control.PutVoid())) ||
        FAILED(m_graph->QueryInterface(IID_IMediaEvent, m_events.PutVoid())) || !m_control || !m_events ||
        FAILED(m_events->GetEventHandle(&eventHandle)) || eventHandle == 0) {
        Stop();
        return L"The camera's graph cannot be run: DirectShow gave no control of it.";
    }
    m_eventHandle = reinterpret_cast<HANDLE>(eventHandle);
    result = m_control->Run();
    if (FAILED(result)) {
        Stop();
        return L"The camera did not start: " + directShow.ErrorText(result) +
               L". Another program may be using it.";
    }
    return {};
}

std::wstring CaptureGraph::Connect(IPin& output, const StreamRequest& request) {
    fw::ComPtr<IAMStreamConfig> config;
    if (FAILED(output.QueryInterface(IID_IAMStreamConfig, config.PutVoid()))) {
        config.Reset();
    }
    std::vector<Offer> offers = OffersOf(output, config.Get());
    if (offers.empty()) {
        return L"The camera offers no video format.";
    }
    std::erase_if(offers, [&](const Offer& offer) { return !Matches(offer, request); });
    if (offers.empty()) {
        return L"The camera offers no " + RequestText(request) + L".";
    }
    std::stable_sort(offers.begin(), offers.end(), Before);
    IPin* const input = m_sink->Pin();
    for (const Offer& offer : offers) {
        if (offer.preference == kCompressed) {
            break;
        }
        if (config) {
            config->SetFormat(const_cast<AM_MEDIA_TYPE*>(offer.type.Get()));
        }
        if (SUCCEEDED(m_graph->ConnectDirect(&output, input, offer.type.Get()))) {
            return {};
        }
    }
    for (const Offer& offer : offers) {
        if (offer.preference != kCompressed) {
            continue;
        }
        if (config) {
            config->SetFormat(const_cast<AM_MEDIA_TYPE*>(offer.type.Get()));
        }
        if (SUCCEEDED(m_graph->Connect(&output, input))) {
            MediaType connected;
            if (SUCCEEDED(output.ConnectionMediaType(connected.Put())) &&
                connected.Get().subtype == MEDIASUBTYPE_MJPG) {
                m_sink->SetDecodedFromMjpeg();
            }
            return {};
        }
    }
    return L"The camera's pictures cannot reach the tool: it offers no NV12, YUY2 or RGB32 picture that "
           L"connects, and no decoder on this PC turns its video into one.";
}

std::optional<std::wstring> CaptureGraph::ReadEvents() {
    std::optional<std::wstring> end;
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    while (m_events && m_events->GetEvent(&code, &first, &second, 0) == S_OK) {
        if (!end) {
            switch (code) {
                case EC_DEVICE_LOST:
                    if (second == 0) {  // 1: the device came back
                        end = kDeviceLost;
                    }
                    break;
                case EC_ERRORABORT:
                case EC_STREAM_ERROR_STOPPED:
                case EC_ERROR_STILLPLAYING:
                    end = L"The camera's stream failed: " +
                          m_directShow->ErrorText(static_cast<HRESULT>(first)) + L"; the stream ended.";
                    break;
                case EC_COMPLETE:
                case EC_USERABORT:
                    end = kStoppedSending;
                    break;
                default:
                    break;
            }
        }
        m_events->FreeEventParams(code, first, second);
    }
    return end;
}

std::optional<VideoFormat> CaptureGraph::Format() const {
    return m_sink ? m_sink->Format() : std::nullopt;
}

void CaptureGraph::Stop() {
    if (m_control) {
        m_control->Stop();
    }
    // Taken out of the graph, each filter's pins are disconnected, so that
    // no pin holds the other filter once the graph lets go.
    if (m_graph && m_sink) {
        m_graph->RemoveFilter(m_sink.Get());
    }
    if (m_graph && m_source) {
        m_graph->RemoveFilter(m_source.Get());
    }
    m_eventHandle = nullptr;
    m_events.Reset();
    m_control.Reset();
    m_sink.Reset();
    m_source.Reset();
    m_graph.Reset();
}

}  // namespace capture
