/*
 * Registers the simulated camera for the tests and checks what the capture layer makes of it. A
 * suite's registration hangs on one static pointer, filled before its tests and deleted after
 * them; the set-up of each test only restores a registration that an earlier test removed. The
 * other helpers find the camera in the capture layer's list, check that no objects outlive the
 * streams, and compare a converted picture with the scene pixel by pixel.
 */
#include "CameraTestSupport.h"

#include <cstdlib>

#include "capture/ComObject.h"
#include "framework/ScopedCom.h"
#include "sim/camera/CameraInstance.h"

#include "sim/CameraIdentity.h"
#include "sim/CameraRegistration.h"

namespace testing_support {

RegisteredCamera::RegisteredCamera() : m_failure(sim::RegisterCamera()) {}

RegisteredCamera::~RegisteredCamera() {
    sim::UnregisterCamera();
}

RegisteredCamera* CameraSuite::s_camera = nullptr;

void CameraSuite::SetUp() {
    // The pointer is checked before it is followed. A fatal failure leaves only this function, so
    // a derived SetUp has to ask HasFatalFailure before it goes on.
    ASSERT_NE(s_camera, nullptr);
    ASSERT_EQ(s_camera->Failure(), L"");
    if (!sim::CameraRegistered()) {
        ASSERT_EQ(sim::RegisterCamera(), L"");
    }
}

namespace {

constexpr wchar_t kOtherInstance[] = L"qrt48-test-other-camera";

}  // namespace

OtherCamera::OtherCamera() {
    const fw::ScopedCom com;
    m_registered = SUCCEEDED(sim::RegisterCameraInstance(kOtherInstance, kName, kPath));
}

OtherCamera::~OtherCamera() {
    const fw::ScopedCom com;
    sim::UnregisterCameraInstance(kOtherInstance);
}

std::optional<capture::Camera> EmulatedCamera() {
    // The listing is a temporary; binding to its data member keeps it alive for the whole loop,
    // and the match is returned as a copy.
    for (const capture::Camera& camera : capture::ListCameras().cameras) {
        if (camera.name == sim::kCameraName) {
            return camera;
        }
    }
    return std::nullopt;
}

void ExpectCameraObjectsGivenBack() {
    EXPECT_EQ(capture::LiveComObjects(), 0);
    // Finds the filter only if this process has it loaded, and adds no reference to it. If it is
    // not loaded, there is nothing to ask.
    if (const HMODULE filter = ::GetModuleHandleW(sim::kCameraDll)) {
        using CanUnload = HRESULT(STDAPICALLTYPE*)();
        const auto canUnload =
            reinterpret_cast<CanUnload>(reinterpret_cast<void*>(::GetProcAddress(filter, "DllCanUnloadNow")));
        ASSERT_NE(canUnload, nullptr);
        EXPECT_EQ(canUnload(), S_OK) << "the camera's filter still has objects alive";
    }
}

::testing::AssertionResult RegionShowsScene(const fw::Picture& picture, const sim::SceneRect& region,
                                            int tolerance) {
    const int width = static_cast<int>(picture.width);
    const int height = static_cast<int>(picture.height);
    // Comes before any pixel is read, so that the loops can index the buffer without further
    // tests.
    if (region.left < 0 || region.top < 0 || region.right > width || region.bottom > height ||
        picture.bgra.size() < picture.Stride() * picture.height) {
        return ::testing::AssertionFailure()
               << "the region lies outside the " << width << " x " << height << " picture";
    }
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const std::uint8_t* pixel =
                picture.bgra.data() + picture.Stride() * y + static_cast<std::size_t>(x) * 4;
            // The bytes lie blue first, so red is at index 2.
            const settings::Rgb got{pixel[2], pixel[1], pixel[0]};
            const settings::Rgb drawn = sim::SceneColourAt(x, y, width, height, 0.0);
            if (std::abs(got.r - drawn.r) > tolerance || std::abs(got.g - drawn.g) > tolerance ||
                std::abs(got.b - drawn.b) > tolerance) {
                return ::testing::AssertionFailure()
                       << "pixel " << x << ", " << y << " is R " << got.r << " G " << got.g << " B " << got.b
                       << ", where R " << drawn.r << " G " << drawn.g << " B " << drawn.b << " is drawn";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
