// The emulated device's camera for the tests: registered as devsim plug
// --camera registers it, found in DirectShow's list, and its scene's colours.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "capture/CameraList.h"
#include "framework/Picture.h"
#include "settings/ColourConversion.h"
#include "sim/CameraScene.h"

namespace testing_support {

// Registers the camera for a scope (a test suite's), and unregisters it at
// its end whatever the tests did meanwhile.
class RegisteredCamera {
public:
    RegisteredCamera();
    ~RegisteredCamera();
    RegisteredCamera(const RegisteredCamera&) = delete;
    RegisteredCamera& operator=(const RegisteredCamera&) = delete;

    const std::wstring& Failure() const { return m_failure; }

private:
    std::wstring m_failure;
};

// A suite of tests with the device's camera registered for all of them; a
// test that unplugged it finds it plugged in again.
class CameraSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_camera = new RegisteredCamera(); }
    static void TearDownTestSuite() {
        delete s_camera;
        s_camera = nullptr;
    }
    void SetUp() override;

private:
    static RegisteredCamera* s_camera;
};

// Another camera, not the device's: the same filter registered once more
// under the video input category, by another name and a webcam's device path.
class OtherCamera {
public:
    OtherCamera();
    ~OtherCamera();
    OtherCamera(const OtherCamera&) = delete;
    OtherCamera& operator=(const OtherCamera&) = delete;

    bool Registered() const { return m_registered; }

    static constexpr wchar_t kName[] = L"USB Camera";
    static constexpr wchar_t kPath[] =
        L"\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1a2b3c4d&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c90a3063}"
        L"\\global";

private:
    bool m_registered = false;
};

// The emulated camera as DirectShow lists it now, if it does.
std::optional<capture::Camera> EmulatedCamera();

// Expects every COM object of the capture layer and of the camera's filter
// to be given back (none alive), as they must be once no stream runs.
void ExpectCameraObjectsGivenBack();

// Success when each pixel of `region`, one of the scene's still regions, is
// within `tolerance` of the scene's colour there in each of R, G and B.
::testing::AssertionResult RegionShowsScene(const fw::Picture& picture, const sim::SceneRect& region,
                                            int tolerance);

}  // namespace testing_support
