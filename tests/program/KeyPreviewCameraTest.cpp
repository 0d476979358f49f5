// The key preview with the camera as its source, against the emulated
// device's camera: the device's own camera listed and chosen first, its
// frames keyed live exactly as their pictures are keyed as stills, a change
// of the range on the next frame, a frozen frame marked and fitted to and
// picked from with Pen, the camera unplugged mid-stream, no camera and no
// camera support, and the camera let go, with nothing left behind, when the
// source changes or the window closes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "KeyPreviewTestSupport.h"
#include "PictureFiles.h"
#include "SessionSoakCounts.h"
#include "app/keypreview/KeyPreviewMarks.h"
#include "capture/BackgroundStop.h"
#include "capture/ComObject.h"
#include "capture/DirectShowModule.h"
#include "capture/key/CameraFrame.h"
#include "settings/key/KeyMarkFit.h"
#include "settings/key/KeyPicture.h"
#include "sim/CameraIdentity.h"
#include "sim/CameraRegistration.h"
#include "sim/CameraScene.h"
#include "tests/NamedCase.h"

using namespace key_preview_testing;
using chroma_testing::kBottom;
using chroma_testing::kReference;
using chroma_testing::kTop;
using testing_support::PumpMessages;
using testing_support::PumpUntil;

namespace {

// Far beyond a frame's time: the first comes within a graph's start.
constexpr DWORD kFrameTimeoutMs = 10000;
// The range that qrt48ctl fit --camera finds for the scene's backdrop and
// shadow, keeping the shirt: they key, the shirt and the head do not.
const settings::ChromaKeyBounds kSceneRange{{90, 88, 75}, {147, 110, 101}};
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

settings::BgraPixels PixelsOf(const fw::Picture& picture) {
    return settings::BgraPixels{picture.bgra.data(), static_cast<int>(picture.width),
                                static_cast<int>(picture.height), picture.Stride()};
}

// The middle of one of the scene's still regions.
KeyPictureControl::Pixel Middle(const sim::SceneRect& region) {
    return {(region.left + region.right) / 2, (region.top + region.bottom) / 2};
}

class KeyPreviewCamera : public KeyPreviewTest {
protected:
    static void SetUpTestSuite() { s_camera = new testing_support::RegisteredCamera(); }
    static void TearDownTestSuite() {
        delete s_camera;
        s_camera = nullptr;
    }
    void SetUp() override {
        KeyPreviewTest::SetUp();
        ASSERT_NE(s_camera, nullptr);
        ASSERT_EQ(s_camera->Failure(), L"");
        if (!sim::CameraRegistered()) {
            ASSERT_EQ(sim::RegisterCamera(), L"");
        }
        TypeRange(kSceneRange);
        OpenPreview();
    }
    void TearDown() override {
        if (Window().m_pKeyPreview && Preview().GetSafeHwnd() != nullptr) {
            Preview().SendMessage(WM_CLOSE);
            PumpMessages();
        }
        capture::WaitForBackgroundStops();
        // What the camera's streams made is given back.
        testing_support::ExpectCameraObjectsGivenBack();
        KeyPreviewTest::TearDown();
    }

    void TypeRange(const settings::ChromaKeyBounds& range) const {
        TypeGroup(kBottom, range.bottom.y, range.bottom.cb, range.bottom.cr);
        TypeGroup(kTop, range.top.y, range.top.cb, range.top.cr);
        PumpMessages();
    }
    void ClickPreview(int id) const {
        Preview().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                              reinterpret_cast<LPARAM>(PreviewItem(id)));
        PumpMessages();
    }
    void ChooseSource(int id) const {
        testing_support::ChooseRadio(Preview(), id);
        PumpMessages();
    }
    // Until `count` frames more have been shown live.
    ::testing::AssertionResult FramesShown(std::uint64_t count) const {
        const std::uint64_t until = Preview().LiveFrameCounts().shown + count;
        if (PumpUntil([&] { return Preview().LiveFrameCounts().shown >= until; }, kFrameTimeoutMs)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no frame shown; the camera says "
                                             << testing::PrintToString(PreviewText(IDC_KP_CAMERA_STATE));
    }
    bool Visible(int id) const { return ::IsWindowVisible(PreviewItem(id)) != FALSE; }
    std::vector<std::wstring> ListedCameras() const {
        std::vector<std::wstring> names;
        HWND list = PreviewItem(IDC_KP_CAMERA);
        const LRESULT count = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring name(static_cast<std::size_t>(::SendMessageW(list, CB_GETLBTEXTLEN, i, 0)), L'\0');
            ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name.data()));
            names.push_back(name);
        }
        return names;
    }
    // The colour the view shows at the middle of a frame's pixel.
    COLORREF ViewPixel(KeyPictureControl::Pixel pixel) const {
        const POINT point = Preview().m_picture.PointOf(pixel);
        const fw::CClientDC dc(Preview().m_picture.GetSafeHwnd());
        return ::GetPixel(dc.GetSafeHdc(), point.x, point.y);
    }
    void Drag(KeyPictureControl::Pixel from, KeyPictureControl::Pixel to) const {
        HWND picture = Preview().m_picture.GetSafeHwnd();
        const POINT a = Preview().m_picture.PointOf(from);
        const POINT b = Preview().m_picture.PointOf(to);
        ::SendMessageW(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
        ::SendMessageW(picture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
        ::SendMessageW(picture, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
        PumpMessages();
    }
    void Mark(const sim::SceneRect& region) const {
        // The view shows several of the frame's pixels in one of its own: the
        // drag's corners are where the view puts the region's inner pixels.
        Drag({region.left + 4, region.top + 4}, {region.right - 5, region.bottom - 5});
    }

private:
    static testing_support::RegisteredCamera* s_camera;
};

testing_support::RegisteredCamera* KeyPreviewCamera::s_camera = nullptr;

TEST_F(KeyPreviewCamera, TheDevicesOwnCameraIsListedFirstChosenAndShownLive) {
    const testing_support::OtherCamera other;
    ASSERT_TRUE(other.Registered());
    EXPECT_TRUE(Visible(IDC_KP_OPEN));
    EXPECT_FALSE(Visible(IDC_KP_CAMERA));
    ChooseSource(IDC_KP_SOURCE_CAMERA);

    const std::vector<std::wstring> listed = ListedCameras();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], sim::kCameraName);
    EXPECT_EQ(listed[1], testing_support::OtherCamera::kName);
    EXPECT_EQ(::SendMessageW(PreviewItem(IDC_KP_CAMERA), CB_GETCURSEL, 0, 0), 0);
    for (const int id : {IDC_KP_OPEN, IDC_KP_PASTE, IDC_KP_CAPTURE}) {
        EXPECT_FALSE(Visible(id)) << id;
    }
    for (const int id : {IDC_KP_CAMERA, IDC_KP_FREEZE, IDC_KP_CAMERA_STATE}) {
        EXPECT_TRUE(Visible(id)) << id;
    }

    ASSERT_TRUE(FramesShown(3));
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_NAME), L"QRT48-LMX7 Emulated Camera, 1920 x 1080 pixels");
    EXPECT_EQ(PreviewText(IDC_KP_FREEZE), L"F&reeze");
    EXPECT_TRUE(testing_support::IsEnabled(Preview(), IDC_KP_FREEZE));
    EXPECT_EQ(Preview().ShownPicture(), nullptr) << "live frames are no still picture";
    // The rate, once a second of frames has been shown.
    ::Sleep(1100);
    ASSERT_TRUE(FramesShown(2));
    ASSERT_TRUE(PumpUntil(
        [&] { return PreviewText(IDC_KP_CAMERA_STATE).find(L"frames a second") != std::wstring::npos; },
        2000));
    EXPECT_TRUE(std::regex_match(Narrow(PreviewText(IDC_KP_CAMERA_STATE)),
                                 std::regex("Live, [0-9]+\\.[0-9] frames a second")))
        << Narrow(PreviewText(IDC_KP_CAMERA_STATE));
    const capture::FrameCounts sink = Preview().LiveFrameCounts().sink;
    EXPECT_GE(sink.delivered, Preview().LiveFrameCounts().shown);

    // Another camera chosen in the list: its frames, and the first one let go.
    ::SendMessageW(PreviewItem(IDC_KP_CAMERA), CB_SETCURSEL, 1, 0);
    testing_support::Notify(Preview(), IDC_KP_CAMERA, CBN_SELCHANGE);
    PumpMessages();
    ASSERT_TRUE(FramesShown(2));
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_NAME), L"USB Camera, 1920 x 1080 pixels");
}

// Every frame shown keys what its picture keys as a still: on the view the
// checkerboard where its pixel is keyed and the pixel's own colour where it
// is not, with the range as it stands at each; and the share of its pixels,
// counted on the first frame and on the first with the new range.
TEST_F(KeyPreviewCamera, EachFrameIsKeyedAsItsPictureIsAsAStill) {
    const sim::StillRegions regions = sim::StillRegionsOf(kWidth, kHeight);
    const KeyPictureControl::Pixel points[] = {Middle(regions.backdrop), Middle(regions.shadow),
                                               Middle(regions.shirt)};
    // What each frame showed, taken as it is shown and checked afterwards.
    struct Shown {
        capture::VideoFrame frame;
        settings::ChromaKeyBounds range;
        std::wstring share;
        bool shareIsItsOwn;  // the share was counted on this frame
        std::vector<COLORREF> view;
    };
    std::vector<Shown> shown;
    Preview().onFrameShown = [&](std::uint64_t number, const settings::ChromaKeyBounds& range) {
        if (shown.size() >= 8) {
            return;
        }
        Shown now{Preview().LiveFrame(),
                  range,
                  PreviewText(IDC_KP_PICTURE_SHARE),
                  Preview().ShareFrameNumber() == number,
                  {}};
        for (const KeyPictureControl::Pixel& point : points) {
            now.view.push_back(ViewPixel(point));
        }
        shown.push_back(std::move(now));
    };
    ChooseSource(IDC_KP_SOURCE_CAMERA);
    ASSERT_TRUE(FramesShown(4));
    TypeRange({{16, 16, 16}, {235, 240, 240}});  // everything within studio range
    ASSERT_TRUE(PumpUntil([&] { return shown.size() >= 8; }, kFrameTimeoutMs));
    Preview().onFrameShown = nullptr;
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_SHARE), L"Keys all of the picture's pixels");

    bool bothRanges = false;
    int sharesOfTheSceneRange = 0;
    int sharesOfTheOther = 0;
    for (const Shown& each : shown) {
        SCOPED_TRACE(::testing::Message() << "frame " << each.frame.number);
        bothRanges = bothRanges || !(each.range == kSceneRange);
        const fw::Picture picture = capture::PictureOfFrame(each.frame);
        ASSERT_EQ(picture.width, static_cast<std::uint32_t>(kWidth));
        const settings::KeyedColours keyed(each.range);
        const std::uint64_t count = settings::CountKeyedPixels(keyed, PixelsOf(picture));
        if (each.shareIsItsOwn) {
            EXPECT_EQ(Narrow(each.share), settings::PictureShareText(count, std::uint64_t{kWidth} * kHeight));
            ++(each.range == kSceneRange ? sharesOfTheSceneRange : sharesOfTheOther);
        }
        for (std::size_t i = 0; i < std::size(points); ++i) {
            const std::uint8_t* p = &picture.bgra[static_cast<std::size_t>(points[i].y) * picture.Stride() +
                                                  static_cast<std::size_t>(points[i].x) * 4];
            if (keyed.IsKeyed(p[2], p[1], p[0])) {
                EXPECT_TRUE(IsCheckerGrey(each.view[i])) << "keyed at " << points[i].x << ", " << points[i].y;
            } else {
                EXPECT_EQ(each.view[i], RGB(p[2], p[1], p[0])) << "at " << points[i].x << ", " << points[i].y;
            }
        }
    }
    EXPECT_TRUE(shown.front().range == kSceneRange);
    EXPECT_TRUE(IsCheckerGrey(shown.front().view[0])) << "the backdrop is keyed";
    EXPECT_FALSE(IsCheckerGrey(shown.front().view[2])) << "the shirt is not";
    EXPECT_TRUE(bothRanges);
    EXPECT_GE(sharesOfTheSceneRange, 1) << "the first frame's share";
    EXPECT_GE(sharesOfTheOther, 1) << "the share follows the new range at once";
}

// A change of the range shows on the frames that come after it, and on no
// frame before: each is keyed as it is shown.
TEST_F(KeyPreviewCamera, AChangeOfTheRangeShowsOnTheNextFrame) {
    std::vector<settings::ChromaKeyBounds> ranges;
    Preview().onFrameShown = [&](std::uint64_t, const settings::ChromaKeyBounds& range) {
        ranges.push_back(range);
    };
    ChooseSource(IDC_KP_SOURCE_CAMERA);
    ASSERT_TRUE(FramesShown(2));
    const settings::ChromaKeyBounds changed{{90, 88, 75}, {150, 110, 101}};
    TypeGroup(kTop, 150, 110, 101);  // the page's box, as typed; the preview follows once its boxes are done
    const std::size_t before = ranges.size();
    PumpMessages();
    ASSERT_TRUE(FramesShown(2));
    Preview().onFrameShown = nullptr;
    ASSERT_GT(ranges.size(), before + 1);
    // From the first frame with the new range on, every frame has it.
    const auto first = std::find(ranges.begin(), ranges.end(), changed);
    ASSERT_NE(first, ranges.end());
    EXPECT_TRUE(std::all_of(first, ranges.end(), [&](const auto& range) { return range == changed; }));
    EXPECT_TRUE(std::all_of(ranges.begin(), ranges.begin() + 2,
                            [](const auto& range) { return range == kSceneRange; }));
}

TEST_F(KeyPreviewCamera, AFrozenFrameIsMarkedAndFittedToAsAStillPicture) {
    ChooseSource(IDC_KP_SOURCE_CAMERA);
    ASSERT_TRUE(FramesShown(2));
    TypeRange({{16, 16, 16}, {235, 240, 240}});  // a range that keys the subject too
    ClickPreview(IDC_KP_FREEZE);
    const fw::Picture* frozen = Preview().ShownPicture();
    ASSERT_NE(frozen, nullptr);
    const std::uint64_t number = Preview().LiveFrame().number;
    EXPECT_EQ(PreviewText(IDC_KP_CAMERA_STATE),
              L"Frozen at frame " + std::to_wstring(number) + L": mark the backdrop and fit, or Go live.");
    EXPECT_EQ(PreviewText(IDC_KP_FREEZE), L"&Go live");
    // It stays: no frame is shown meanwhile.
    const std::uint64_t shown = Preview().LiveFrameCounts().shown;
    const std::vector<std::uint8_t> pixels = frozen->bgra;
    ::Sleep(200);
    PumpMessages();
    EXPECT_EQ(Preview().LiveFrameCounts().shown, shown);
    EXPECT_EQ(Preview().ShownPicture(), frozen);
    EXPECT_EQ(frozen->bgra, pixels);

    const sim::StillRegions regions = sim::StillRegionsOf(kWidth, kHeight);
    Mark(regions.backdrop);
    Mark(regions.shadow);
    ClickPreview(IDC_KP_DRAW_SUBJECT);
    Mark(regions.shirt);
    ASSERT_EQ(Preview().m_picture.Marks().size(), 3u);
    EXPECT_NE(PreviewText(IDC_KP_MARK_SHARES).find(L"Subject 100 % keyed"), std::wstring::npos)
        << Narrow(PreviewText(IDC_KP_MARK_SHARES));
    ASSERT_TRUE(testing_support::IsEnabled(Preview(), IDC_KP_FIT));
    ClickPreview(IDC_KP_FIT);

    const settings::MarkedKeyFit fit = settings::FitKeyToMarks(
        PixelsOf(*frozen), app::MarksOf(Preview().m_picture), settings::FitOptions{1.0, 4, 0.1});
    ASSERT_EQ(fit.outcome, settings::FitOutcome::Fitted);
    EXPECT_TRUE(fit.separable);
    EXPECT_EQ(Page().RangeOnPage(), fit.range);
    EXPECT_EQ(PreviewText(IDC_KP_FIT_NOTE), app::FitNote(fit));
    // The frozen frame follows the range the fit typed: no hole in the shirt.
    EXPECT_NE(PreviewText(IDC_KP_MARK_SHARES).find(L"Subject 0 % keyed"), std::wstring::npos)
        << Narrow(PreviewText(IDC_KP_MARK_SHARES));
    EXPECT_FALSE(IsCheckerGrey(ViewPixel(Middle(regions.shirt))));
    EXPECT_TRUE(IsCheckerGrey(ViewPixel(Middle(regions.shadow))));

    // Live again: the frames come as before, and the marks went with the frozen frame.
    ClickPreview(IDC_KP_FREEZE);
    ASSERT_TRUE(FramesShown(2));
    EXPECT_EQ(Preview().ShownPicture(), nullptr);
    EXPECT_TRUE(Preview().m_picture.Marks().empty());
    EXPECT_EQ(PreviewText(IDC_KP_FREEZE), L"F&reeze");
}

// Pen picks the frozen frame's pixel off the screen as any other: the
// preview stays in sight while the main window is out of the way.
TEST_F(KeyPreviewCamera, PenPicksFromTheFrozenFrameOnScreen) {
    ChooseSource(IDC_KP_SOURCE_CAMERA);
    ASSERT_TRUE(FramesShown(2));
    ClickPreview(IDC_KP_FREEZE);
    const fw::Picture* frozen = Preview().ShownPicture();
    ASSERT_NE(frozen, nullptr);
    const KeyPictureControl::Pixel shirt = Middle(sim::StillRegionsOf(kWidth, kHeight).shirt);
    POINT point = Preview().m_picture.PointOf(shirt);
    ::ClientToScreen(Preview().m_picture.GetSafeHwnd(), &point);
    const std::uint8_t* p = &frozen->bgra[static_cast<std::size_t>(shirt.y) * frozen->Stride() +
                                          static_cast<std::size_t>(shirt.x) * 4];
    const COLORREF colour = RGB(p[2], p[1], p[0]);

    // Windows hides a minimised window's owned windows, telling each so
    // (Wine leaves them): while picking, the preview stays.
    Click(IDC_BUTTON_PEN);
    ASSERT_TRUE(g_bPicking);
    Preview().SendMessage(WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
    PumpMessages();
    EXPECT_TRUE(::IsWindowVisible(Preview().GetSafeHwnd())) << "the preview went with the main window";
    ASSERT_TRUE(::SetCursorPos(point.x, point.y));
    PumpMessages();
    {
        fw::CreatedDC screen(L"DISPLAY");
        ASSERT_EQ(::GetPixel(screen.GetSafeHdc(), point.x, point.y), colour) << "the screen shows the frame";
    }
    ASSERT_TRUE(testing_support::SendLeftClick());
    ASSERT_TRUE(PumpUntil([] { return !g_bPicking; }, 5000)) << "no raw left press arrived";
    const std::wstring rgb =
        std::to_wstring(p[2]) + L"," + std::to_wstring(p[1]) + L"," + std::to_wstring(p[0]);
    EXPECT_EQ(RgbOf(kReference), rgb);
    EXPECT_EQ(RgbOf(kBottom), rgb);
    EXPECT_EQ(RgbOf(kTop), rgb);
}

TEST_F(KeyPreviewCamera, UnpluggedMidStreamItsLastFrameStaysWithAClearText) {
    ChooseSource(IDC_KP_SOURCE_CAMERA);
    ASSERT_TRUE(FramesShown(2));
    ASSERT_EQ(sim::UnregisterCamera(), L"");
    ASSERT_TRUE(PumpUntil([&] { return Preview().ShownPicture() != nullptr; }, kFrameTimeoutMs))
        << Narrow(PreviewText(IDC_KP_CAMERA_STATE));
    EXPECT_EQ(PreviewText(IDC_KP_CAMERA_STATE),
              L"The camera was unplugged or lost; the stream ended. Its last frame stays; Go live tries the "
              L"camera again.");
    EXPECT_EQ(Preview().ShownPicture()->width, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(PreviewText(IDC_KP_FREEZE), L"&Go live");
    EXPECT_TRUE(IsCheckerGrey(ViewPixel(Middle(sim::StillRegionsOf(kWidth, kHeight).backdrop))));

    // Go live without the camera: it is not there, and the last frame still stays.
    ClickPreview(IDC_KP_FREEZE);
    ASSERT_TRUE(PumpUntil(
        [&] { return PreviewText(IDC_KP_CAMERA_STATE).find(L"no longer there") != std::wstring::npos; },
        kFrameTimeoutMs))
        << Narrow(PreviewText(IDC_KP_CAMERA_STATE));
    EXPECT_EQ(
        PreviewText(IDC_KP_CAMERA_STATE),
        L"The camera QRT48-LMX7 Emulated Camera is no longer there. Its last frame stays; Go live tries the "
        L"camera again.");
    ASSERT_NE(Preview().ShownPicture(), nullptr);

    // Plugged in again, Go live takes its frames once more.
    ASSERT_EQ(sim::RegisterCamera(), L"");
    ClickPreview(IDC_KP_FREEZE);
    ASSERT_TRUE(FramesShown(2));
    EXPECT_EQ(Preview().ShownPicture(), nullptr);
    EXPECT_EQ(PreviewText(IDC_KP_CAMERA_STATE).rfind(L"Live", 0), 0u);
}

struct NoCameraCase : named_cases::NamedCase {
    const wchar_t* directShow;  // the module loaded in quartz.dll's place; null: quartz.dll
    std::wstring state;         // the state line, or how it starts
};

class KeyPreviewWithoutCamera : public KeyPreviewCamera,
                                public ::testing::WithParamInterface<NoCameraCase> {};

TEST_P(KeyPreviewWithoutCamera, SaysWhyThereIsNone) {
    const NoCameraCase& c = GetParam();
    ASSERT_EQ(sim::UnregisterCamera(), L"");
    capture::UseDirectShowModuleForTesting(c.directShow);
    ChooseSource(IDC_KP_SOURCE_CAMERA);
    capture::UseDirectShowModuleForTesting(nullptr);
    EXPECT_EQ(PreviewText(IDC_KP_CAMERA_STATE).substr(0, c.state.size()), c.state);
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_NAME), L"No camera");
    EXPECT_EQ(::SendMessageW(PreviewItem(IDC_KP_CAMERA), CB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(testing_support::IsEnabled(Preview(), IDC_KP_CAMERA));
    EXPECT_FALSE(testing_support::IsEnabled(Preview(), IDC_KP_FREEZE));
    EXPECT_EQ(Preview().ShownPicture(), nullptr);
    ClickPreview(IDC_KP_FREEZE);  // greyed, sent all the same: nothing
    EXPECT_EQ(Preview().LiveFrameCounts().shown, 0u);

    // Plugged in, choosing Camera again finds it.
    ASSERT_EQ(sim::RegisterCamera(), L"");
    ChooseSource(IDC_KP_SOURCE_CAMERA);
    ASSERT_TRUE(FramesShown(1));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, KeyPreviewWithoutCamera, ::testing::Values(
    NoCameraCase{"NoCameraPlugged", nullptr, L"No camera found on this PC."},
    NoCameraCase{"NoDirectShow", L"qrt48-no-such-quartz.dll",
                 std::wstring(capture::kNoCameraSupport) + L": "}
), named_cases::CaseName());
// clang-format on

struct LetGoCase : named_cases::NamedCase {
    std::function<void(KeyPreviewCamera&)> leave;
    bool pictureAfter;  // the picture source shows afterwards, in the window still open
};

class KeyPreviewLetsGo : public KeyPreviewCamera, public ::testing::WithParamInterface<LetGoCase> {
public:
    using KeyPreviewCamera::ChooseSource;
    using KeyPreviewCamera::ClickPreview;
};

TEST_P(KeyPreviewLetsGo, OfTheCameraWhenTheSourceChangesOrTheWindowCloses) {
    ChooseSource(IDC_KP_SOURCE_CAMERA);
    ASSERT_TRUE(FramesShown(2));
    GetParam().leave(*this);
    PumpMessages();
    capture::WaitForBackgroundStops();
    EXPECT_EQ(capture::LiveComObjects(), 0) << "the camera's graph is still there";
    if (GetParam().pictureAfter) {
        EXPECT_TRUE(Visible(IDC_KP_OPEN));
        EXPECT_FALSE(Visible(IDC_KP_CAMERA));
        EXPECT_TRUE(testing_support::IsChecked(Preview(), IDC_KP_SOURCE_PICTURE));
        EXPECT_EQ(Preview().LiveFrameCounts().sink.delivered, 0u) << "no stream is left";
    }
    // Another stream takes the camera at once.
    capture::CameraStream again(*testing_support::EmulatedCamera());
    capture::VideoFrame frame;
    EXPECT_EQ(again.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, KeyPreviewLetsGo, ::testing::Values(
    LetGoCase{"PictureChosen", [](KeyPreviewCamera& t) {
        static_cast<KeyPreviewLetsGo&>(t).ChooseSource(IDC_KP_SOURCE_PICTURE); }, true},
    LetGoCase{"PictureDropped", [](KeyPreviewCamera& t) {
        static_cast<KeyPreviewLetsGo&>(t).Preview().SendMessage(
            WM_DROPFILES, reinterpret_cast<WPARAM>(testing_support::FileList(testing_support::PicturePath(L"rgb8.png"))));
        EXPECT_EQ(testing_support::TextOf(static_cast<KeyPreviewLetsGo&>(t).Preview(), IDC_KP_PICTURE_NAME),
                  L"rgb8.png, 4 x 2 pixels"); }, true},
    LetGoCase{"WindowClosed", [](KeyPreviewCamera& t) {
        static_cast<KeyPreviewLetsGo&>(t).Preview().SendMessage(WM_CLOSE); }, false}
), named_cases::CaseName());
// clang-format on

// Opened and closed again and again with the camera live, the window leaves
// no GDI or USER object behind, and no handle beyond DirectShow's own: Wine's
// keeps a few for each graph and each listing of the cameras (its device
// enumerator's registry keys, its graph's events), so the handles are
// measured against the same listings and streams without the window.
TEST_F(KeyPreviewCamera, CountsStayFlatOverRepeatedOpeningAndClosing) {
    constexpr int kTimes = 10;
    const auto openLiveAndClose = [&] {
        OpenPreview();
        ChooseSource(IDC_KP_SOURCE_CAMERA);
        EXPECT_TRUE(FramesShown(2));
        ClickPreview(IDC_KP_FREEZE);
        ClickPreview(IDC_KP_FREEZE);
        Preview().SendMessage(WM_CLOSE);
        PumpMessages();
        capture::WaitForBackgroundStops();
    };
    const auto listAndStream = [] {
        const std::optional<capture::Camera> camera = testing_support::EmulatedCamera();
        ASSERT_TRUE(camera.has_value());
        capture::CameraStream stream(*camera);
        capture::VideoFrame frame;
        EXPECT_EQ(stream.WaitForFrame(frame, kFrameTimeoutMs), capture::CameraStream::Wait::Frame);
    };
    Preview().SendMessage(WM_CLOSE);
    PumpMessages();
    openLiveAndClose();  // the first opening's one-off setup: classes, DirectShow loaded
    listAndStream();

    const soak::ProcessCounts bare = soak::CountsNow();
    for (int i = 0; i < kTimes; ++i) {
        listAndStream();
    }
    const soak::ProcessCounts before = soak::CountsNow();
    ASSERT_GT(before.handles, 0) << before.how;
    ASSERT_GT(before.gdiObjects, 0) << before.how;
    ASSERT_GT(before.userObjects, 0) << before.how;
    for (int i = 0; i < kTimes; ++i) {
        openLiveAndClose();
    }
    const soak::ProcessCounts after = soak::CountsNow();
    const std::int64_t directShows = before.handles - bare.handles;
    RecordProperty("directshow_handles", std::to_string(directShows));
    // A handle left by each opening would be kTimes more; fewer than half of
    // that come and go with Wine's own threads from one run to the next.
    EXPECT_LE(after.handles - before.handles, directShows + kTimes / 2)
        << after.how << "; DirectShow alone: " << directShows;
    EXPECT_LE(std::abs(after.gdiObjects - before.gdiObjects), 2) << after.how;
    EXPECT_LE(std::abs(after.userObjects - before.userObjects), 2) << after.how;
}

}  // namespace
