// One camera's graph: its source filter, the sink, and what the graph puts
// between them. Made, run and stopped on the capture thread, in its
// apartment; the sink's frames arrive meanwhile on the source's own thread.
//
// The format: of the source pin's offers, those the sink takes as they are
// come first (NV12, then YUY2, then RGB32), and among those of one format the
// largest up to 1920 x 1080, then the fastest up to 60 frames a second; each
// is connected directly. Only when none connects is the graph asked to put a
// decoder in between, for the compressed offers in the same order.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <control.h>

#include <memory>
#include <optional>
#include <string>

#include "capture/DirectShowModule.h"
#include "capture/NewestFrame.h"
#include "capture/SinkFilter.h"
#include "capture/StreamRequest.h"
#include "framework/ComPtr.h"

namespace capture {

class CaptureGraph {
public:
    CaptureGraph() = default;
    ~CaptureGraph() { Stop(); }
    CaptureGraph(const CaptureGraph&) = delete;
    CaptureGraph& operator=(const CaptureGraph&) = delete;

    // Builds the graph from the camera's moniker to a sink that leaves its
    // frames in `frames`, and runs it. Empty on success; otherwise the
    // sentence that says why not, with nothing left running.
    std::wstring Start(const DirectShowModule& directShow, IMoniker& camera, const StreamRequest& request,
                       std::shared_ptr<NewestFrame> frames);

    // Set while the graph has events to read.
    HANDLE EventHandle() const { return m_eventHandle; }
    // Reads them all; the sentence that ends the stream, if one of them does.
    std::optional<std::wstring> ReadEvents();

    std::optional<VideoFormat> Format() const;

    // Stops the graph and lets go of every filter and the camera.
    void Stop();

private:
    std::wstring Connect(IPin& output, const StreamRequest& request);

    const DirectShowModule* m_directShow = nullptr;
    fw::ComPtr<IGraphBuilder> m_graph;
    fw::ComPtr<IMediaControl> m_control;
    fw::ComPtr<IMediaEvent> m_events;
    fw::ComPtr<IBaseFilter> m_source;
    fw::ComPtr<SinkFilter> m_sink;
    HANDLE m_eventHandle = nullptr;  // the graph's own
};

}  // namespace capture
