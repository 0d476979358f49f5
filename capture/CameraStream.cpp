#include "capture/CameraStream.h"

#include <vector>

#include "capture/CaptureGraph.h"
#include "framework/ScopedCom.h"

namespace capture {
namespace {

// The camera as listed now: the same moniker, or for a camera whose moniker
// has no name, the same name and device path.
std::optional<std::size_t> FindCamera(const std::vector<Camera>& cameras, const Camera& wanted) {
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const bool same = wanted.moniker.empty()
                              ? cameras[i].name == wanted.name && cameras[i].devicePath == wanted.devicePath
                              : cameras[i].moniker == wanted.moniker;
        if (same) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

CameraStream::CameraStream(Camera camera, StreamRequest request, FrameNotice notice)
    : m_camera(std::move(camera)),
      m_request(request),
      m_frames(std::make_shared<NewestFrame>(notice)),
      m_stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    m_thread = std::thread([this] { Run(); });
}

CameraStream::~CameraStream() {
    Stop();
}

void CameraStream::Stop() {
    ::SetEvent(m_stop.Get());
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_frames->End(kStopped);
}

CameraStream::Wait CameraStream::WaitForFrame(VideoFrame& frame, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (m_frames->Take(frame)) {
            return Wait::Frame;
        }
        if (m_frames->EndText()) {
            return Wait::Ended;
        }
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) {
            return Wait::TimedOut;
        }
        const HANDLE handles[] = {m_frames->FrameEvent(), m_frames->EndedEvent()};
        ::WaitForMultipleObjects(2, handles, FALSE, static_cast<DWORD>(deadline - now));
    }
}

std::optional<VideoFormat> CameraStream::Format() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_format;
}

void CameraStream::Run() {
    const fw::ScopedCom com(COINIT_APARTMENTTHREADED);
    if (!com.Succeeded()) {
        m_frames->End(L"The camera could not be opened: COM did not start on the capture thread.");
        return;
    }
    RunGraph();
}

void CameraStream::RunGraph() {
    const DirectShowModule directShow;
    if (!directShow.Loaded()) {
        m_frames->End(directShow.Problem());
        return;
    }
    CaptureGraph graph;
    {
        // The moniker is made in this apartment: the one listed on the
        // asking thread belongs to that thread's.
        std::vector<fw::ComPtr<IMoniker>> monikers;
        const CameraListing listing = ListCamerasHere(directShow, &monikers);
        if (listing.outcome != CameraListing::Outcome::Listed) {
            m_frames->End(listing.message);
            return;
        }
        const std::optional<std::size_t> index = FindCamera(listing.cameras, m_camera);
        if (!index) {
            m_frames->End(L"The camera " + m_camera.name + L" is no longer there.");
            return;
        }
        const std::wstring failure = graph.Start(directShow, *monikers[*index].Get(), m_request, m_frames);
        if (!failure.empty()) {
            m_frames->End(failure);
            return;
        }
    }
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_format = graph.Format();
    }
    // DirectShow's objects of this apartment may post to its thread: their
    // messages are handled while waiting.
    const HANDLE handles[] = {m_stop.Get(), m_frames->EndedEvent(), graph.EventHandle()};
    for (;;) {
        const DWORD woken = ::MsgWaitForMultipleObjects(3, handles, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0 || woken == WAIT_OBJECT_0 + 1) {
            break;
        }
        if (woken == WAIT_OBJECT_0 + 2) {
            if (const std::optional<std::wstring> end = graph.ReadEvents()) {
                m_frames->End(*end);
                break;
            }
        } else if (woken == WAIT_OBJECT_0 + 3) {
            MSG message;
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        } else {
            m_frames->End(L"The capture thread could not wait for the camera; the stream ended.");
            break;
        }
    }
    graph.Stop();
}

}  // namespace capture
