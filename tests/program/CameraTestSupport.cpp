#include "CameraTestSupport.h"

#include <strmif.h>
#include <uuids.h>

#include <cstdlib>

#include "framework/ComPtr.h"
#include "framework/ScopedCom.h"
#include "sim/camera/CameraFilter.h"

#include "sim/CameraIdentity.h"
#include "sim/CameraRegistration.h"

namespace testing_support {

RegisteredCamera::RegisteredCamera() : m_failure(sim::RegisterCamera()) {}

RegisteredCamera::~RegisteredCamera() {
    sim::UnregisterCamera();
}

namespace {

constexpr wchar_t kOtherInstance[] = L"qrt48-test-other-camera";

fw::ComPtr<IFilterMapper2> Mapper() {
    fw::ComPtr<IFilterMapper2> mapper;
    if (FAILED(::CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  mapper.PutVoid()))) {
        mapper.Reset();
    }
    return mapper;
}

}  // namespace

OtherCamera::OtherCamera() {
    const fw::ScopedCom com;
    const fw::ComPtr<IFilterMapper2> mapper = Mapper();
    REGFILTER2 filter{};
    filter.dwVersion = 2;
    filter.dwMerit = MERIT_DO_NOT_USE;
    if (!mapper || FAILED(mapper->RegisterFilter(sim::kCameraClassId, kName, nullptr,
                                                 &CLSID_VideoInputDeviceCategory, kOtherInstance, &filter))) {
        return;
    }
    const std::wstring key =
        std::wstring(L"CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance\\") + kOtherInstance;
    const std::wstring path = kPath;
    m_registered =
        ::RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), L"DevicePath", REG_SZ, path.c_str(),
                          static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

OtherCamera::~OtherCamera() {
    const fw::ScopedCom com;
    if (const fw::ComPtr<IFilterMapper2> mapper = Mapper()) {
        mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, kOtherInstance, sim::kCameraClassId);
    }
}

std::optional<capture::Camera> EmulatedCamera() {
    for (const capture::Camera& camera : capture::ListCameras().cameras) {
        if (camera.name == sim::kCameraName) {
            return camera;
        }
    }
    return std::nullopt;
}

::testing::AssertionResult RegionShowsScene(const fw::Picture& picture, const sim::SceneRect& region,
                                            int tolerance) {
    const int width = static_cast<int>(picture.width);
    const int height = static_cast<int>(picture.height);
    if (region.left < 0 || region.top < 0 || region.right > width || region.bottom > height ||
        picture.bgra.size() < picture.Stride() * picture.height) {
        return ::testing::AssertionFailure()
               << "the region lies outside the " << width << " x " << height << " picture";
    }
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const std::uint8_t* pixel =
                picture.bgra.data() + picture.Stride() * y + static_cast<std::size_t>(x) * 4;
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
