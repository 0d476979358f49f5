// The capture layer against the emulated camera, a DirectShow source filter
// registered as devsim plug --camera registers it: the list of cameras, the
// device's own found by its path, frames arriving in each of its formats and
// converted, the newest kept and the rest dropped, unplugging mid-stream, no
// camera and no DirectShow; and every COM object given back.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CameraTestSupport.h"
#include "capture/CameraStream.h"
#include "capture/DirectShowModule.h"
#include "capture/key/CameraFrame.h"
#include "settings/DeviceIdentity.h"
#include "sim/CameraIdentity.h"
#include "sim/CameraRegistration.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

// Far beyond a frame's time: the first frame comes within a graph's start.
constexpr DWORD kFrameTimeoutMs = 10000;

class CameraTest : public CameraSuite {
protected:
    void SetUp() override {
        CameraSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const std::optional<capture::Camera> camera = EmulatedCamera();
        ASSERT_TRUE(camera.has_value()) << "the emulated camera is not listed";
        m_camera = *camera;
    }
    void TearDown() override {
        // What a stream made is given back once it is gone.
        ExpectCameraObjectsGivenBack();
    }

    capture::Camera m_camera;
};

TEST_F(CameraTest, IsListedWithItsNameAndTheDevicesPath) {
    EXPECT_EQ(m_camera.name, sim::kCameraName);
    EXPECT_EQ(m_camera.devicePath, sim::kCameraDevicePath);
    EXPECT_FALSE(m_camera.moniker.empty());
    EXPECT_TRUE(settings::IsQrt48CameraPath(m_camera.devicePath));
}

struct FormatCase : named_cases::NamedCase {
    capture::StreamRequest request;
};

class CameraFormat : public CameraTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CameraFormat, FramesArriveInTheFormatAskedForAndShowTheScene) {
    const capture::StreamRequest& request = GetParam().request;
    capture::CameraStream stream(m_camera, request);
    capture::VideoFrame frame;
    ASSERT_EQ(stream.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame)
        << (stream.EndText() ? std::string(stream.EndText()->begin(), stream.EndText()->end()) : "");
    const std::uint64_t first = frame.number;
    ASSERT_EQ(stream.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame);
    EXPECT_GT(frame.number, first);

    EXPECT_EQ(frame.format.pixels, *request.pixels);
    EXPECT_EQ(frame.format.width, request.width);
    EXPECT_EQ(frame.format.height, request.height);
    EXPECT_EQ(frame.format.frameInterval, 10'000'000 / request.framesPerSecond);
    EXPECT_EQ(stream.Format(), frame.format);
    // The camera declares no colour space: HD is BT.709, in studio range.
    const settings::FrameColourSpace space = settings::ColourSpaceOf(capture::FrameView(frame));
    EXPECT_EQ(space.matrix, settings::ColourMatrix::Bt709);
    EXPECT_EQ(space.range, settings::ColourRange::Studio);

    const fw::Picture picture = capture::PictureOfFrame(frame);
    ASSERT_EQ(picture.width, static_cast<std::uint32_t>(request.width));
    ASSERT_EQ(picture.height, static_cast<std::uint32_t>(request.height));
    const sim::StillRegions regions = sim::StillRegionsOf(request.width, request.height);
    EXPECT_TRUE(RegionShowsScene(picture, regions.backdrop, 3));
    EXPECT_TRUE(RegionShowsScene(picture, regions.shadow, 3));
    EXPECT_TRUE(RegionShowsScene(picture, regions.shirt, 3));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, CameraFormat, ::testing::Values(
    FormatCase{"Nv12_1080p60", {capture::PixelFormat::Nv12, 1920, 1080, 60}},
    FormatCase{"Nv12_720p30", {capture::PixelFormat::Nv12, 1280, 720, 30}},
    FormatCase{"Yuy2_1080p30", {capture::PixelFormat::Yuy2, 1920, 1080, 30}},
    FormatCase{"Yuy2_720p60", {capture::PixelFormat::Yuy2, 1280, 720, 60}}
), named_cases::CaseName());
// clang-format on

TEST_F(CameraTest, WithoutARequestTheLargestFastestNv12IsTaken) {
    capture::CameraStream stream(m_camera);
    capture::VideoFrame frame;
    ASSERT_EQ(stream.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame);
    EXPECT_EQ(frame.format.pixels, capture::PixelFormat::Nv12);
    EXPECT_EQ(frame.format.width, 1920);
    EXPECT_EQ(frame.format.height, 1080);
    EXPECT_EQ(frame.format.frameInterval, 10'000'000 / 60);
}

TEST_F(CameraTest, AFormatTheCameraLacksEndsTheStreamSayingWhat) {
    capture::CameraStream stream(m_camera, {capture::PixelFormat::Rgb32, 640, 480, 0});
    capture::VideoFrame frame;
    EXPECT_EQ(stream.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Ended);
    EXPECT_EQ(stream.EndText(), L"The camera offers no RGB32 picture of 640 x 480.");
}

// Whether the stream's counts come to `reached` within kFrameTimeoutMs: as
// many frames as a test needs, however slowly a loaded machine delivers them.
template <typename Reached>
bool CountsReach(const capture::CameraStream& stream, Reached reached) {
    const ULONGLONG deadline = ::GetTickCount64() + kFrameTimeoutMs;
    while (!reached(stream.Counts())) {
        if (::GetTickCount64() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Only the newest frame is kept: those not taken in time are replaced, not queued.
TEST_F(CameraTest, FramesNotTakenAreReplacedByTheNewest) {
    capture::CameraStream stream(m_camera, {capture::PixelFormat::Nv12, 1280, 720, 60});
    capture::VideoFrame frame;
    ASSERT_EQ(stream.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame);
    ASSERT_TRUE(CountsReach(stream, [](const capture::FrameCounts& c) { return c.replaced >= 5; }));
    // Stopped first, so that no frame comes between the take and the counts.
    stream.Stop();
    ASSERT_TRUE(stream.Take(frame));
    const capture::FrameCounts counts = stream.Counts();
    EXPECT_EQ(frame.number, counts.delivered) << "the frame taken is the newest";
    EXPECT_GE(counts.replaced, 5u);
    EXPECT_EQ(counts.taken, 2u);
    EXPECT_EQ(counts.delivered, counts.taken + counts.replaced);
    EXPECT_EQ(counts.refused, 0u);
}

// A window is told of a new frame once, however many arrive before it takes one.
TEST_F(CameraTest, AWindowIsToldOnceWhileAFrameWaits) {
    const HWND window =
        ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    constexpr UINT kFrameMessage = WM_APP + 7;
    {
        capture::CameraStream stream(m_camera, {capture::PixelFormat::Nv12, 1280, 720, 60},
                                     {window, kFrameMessage});
        capture::VideoFrame frame;
        ASSERT_EQ(stream.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame);
        // The first frame's notice, which the wait made needless.
        MSG message;
        while (::PeekMessageW(&message, window, kFrameMessage, kFrameMessage, PM_REMOVE)) {
        }
        const std::uint64_t before = stream.Counts().delivered;
        ASSERT_TRUE(
            CountsReach(stream, [&](const capture::FrameCounts& c) { return c.delivered > before + 10; }));
        int notices = 0;
        while (::PeekMessageW(&message, window, kFrameMessage, kFrameMessage, PM_REMOVE)) {
            ++notices;
        }
        EXPECT_GT(stream.Counts().delivered, before + 10);
        EXPECT_EQ(notices, 1);
        ASSERT_TRUE(stream.Take(frame));
    }
    MSG message;
    while (::PeekMessageW(&message, window, kFrameMessage, kFrameMessage, PM_REMOVE)) {
    }
    ::DestroyWindow(window);
}

TEST_F(CameraTest, UnpluggedMidStreamTheStreamEndsAndTheLastFrameStays) {
    capture::CameraStream stream(m_camera, {capture::PixelFormat::Nv12, 1280, 720, 30});
    capture::VideoFrame frame;
    ASSERT_EQ(stream.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame);
    ASSERT_EQ(sim::UnregisterCamera(), L"");

    capture::VideoFrame later;
    capture::CameraStream::Wait wait = capture::CameraStream::Wait::Frame;
    while (wait == capture::CameraStream::Wait::Frame) {
        wait = stream.WaitForFrame(later, kFrameTimeoutMs);
    }
    EXPECT_EQ(wait, capture::CameraStream::Wait::Ended);
    EXPECT_EQ(stream.EndText(), L"The camera was unplugged or lost; the stream ended.");
    EXPECT_EQ(frame.bytes.size(), frame.format.FrameBytes()) << "the frame taken before stays whole";
}

TEST_F(CameraTest, ACameraNoLongerThereEndsItsStreamAtOnce) {
    ASSERT_EQ(sim::UnregisterCamera(), L"");
    capture::CameraStream stream(m_camera);
    capture::VideoFrame frame;
    EXPECT_EQ(stream.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Ended);
    EXPECT_EQ(stream.EndText(), L"The camera QRT48-LMX7 Emulated Camera is no longer there.");
}

TEST_F(CameraTest, StoppingEndsTheStreamAndLetsGoOfTheCamera) {
    auto stream = std::make_unique<capture::CameraStream>(m_camera);
    capture::VideoFrame frame;
    ASSERT_EQ(stream->WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame);
    stream->Stop();
    EXPECT_EQ(stream->EndText(), capture::CameraStream::kStopped);
    EXPECT_EQ(stream->WaitForFrame(frame, 0), capture::CameraStream::Wait::Ended);
    stream.reset();
    // Another stream gets the camera again.
    capture::CameraStream again(m_camera);
    EXPECT_EQ(again.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame);
}

// Without any camera registered DirectShow answers an empty list, not a failure.
TEST(Cameras, NoneRegisteredIsAnEmptyList) {
    ASSERT_EQ(sim::UnregisterCamera(), L"");
    ASSERT_FALSE(sim::CameraRegistered());
    const capture::CameraListing listing = capture::ListCameras();
    EXPECT_EQ(listing.outcome, capture::CameraListing::Outcome::Listed);
    EXPECT_TRUE(listing.cameras.empty());
    EXPECT_EQ(listing.message, L"");
}

// A PC without DirectShow (a Windows N edition without its media parts).
TEST(Cameras, WithoutDirectShowThereIsNoCameraSupport) {
    capture::UseDirectShowModuleForTesting(L"qrt48-no-such-quartz.dll");
    const capture::CameraListing listing = capture::ListCameras();
    capture::CameraStream stream(capture::Camera{L"Any", L"", L"@device:sw:any"});
    capture::VideoFrame frame;
    const capture::CameraStream::Wait wait = stream.WaitForFrame(frame, kFrameTimeoutMs);
    capture::UseDirectShowModuleForTesting(nullptr);

    EXPECT_EQ(listing.outcome, capture::CameraListing::Outcome::NoSupport);
    EXPECT_TRUE(listing.cameras.empty());
    EXPECT_EQ(
        listing.message.rfind(L"no camera support on this PC: Windows' DirectShow (quartz.dll) could not be "
                              L"loaded",
                              0),
        0u)
        << std::string(listing.message.begin(), listing.message.end());
    EXPECT_EQ(wait, capture::CameraStream::Wait::Ended);
    EXPECT_EQ(stream.EndText(), listing.message);
}

}  // namespace
