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

// The emulated camera as DirectShow lists it now, if it does.
std::optional<capture::Camera> EmulatedCamera();

// Success when each pixel of `region`, one of the scene's still regions, is
// within `tolerance` of the scene's colour there in each of R, G and B.
::testing::AssertionResult RegionShowsScene(const fw::Picture& picture, const sim::SceneRect& region, int tolerance);

}  // namespace testing_support
