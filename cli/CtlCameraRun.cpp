/*
 * Lists the PC's cameras, and takes one frame from one of them as a picture. Both entry points
 * start from the same listing; TakeCameraFrame then chooses a camera, waits on its stream until
 * enough frames have passed, stops the stream, converts the frame and saves it if asked. Each step
 * needs the one before it, and the first that fails ends the run: the complaint goes to standard
 * error, the exit code is set through the `code` reference, and nothing is returned.
 */
#include "cli/CtlCameraRun.h"

#include <windows.h>

#include <string>
#include <vector>

#include "capture/CameraList.h"
#include "capture/CameraStream.h"
#include "cli/portable/ArgumentRules.h"
#include "cli/CameraFrame.h"
#include "cli/ConsoleOutput.h"
#include "cli/portable/CtlCameraOutput.h"
#include "settings/DeviceIdentity.h"
#include "settings/WideToUtf8.h"

namespace cli {
namespace {

// Far beyond one frame of any camera; a camera that sends none in this time
// has stopped.
constexpr DWORD kFrameTimeoutMs = 10000;
// Starts with a blank because it is appended straight after a finished sentence.
constexpr char kNothingSent[] = " Nothing was sent.";

// Hands the code back so that a caller can write the complaint and set its exit code in one
// statement.
ExitCode Refuse(ExitCode code, const std::string& message) {
    WriteErr("qrt48ctl: " + message + "\n");
    return code;
}

// Compares by code units without regard to case, so the user's locale does not change which camera
// a name fits. A failed comparison returns 0, not CSTR_EQUAL, and so counts as different.
bool SameText(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The cameras, or nothing with the complaint written.
std::optional<std::vector<capture::Camera>> Cameras(ExitCode& code) {
    capture::CameraListing listing = capture::ListCameras();
    if (listing.outcome != capture::CameraListing::Outcome::Listed) {
        code = Refuse(ExitCode::UsageOrBadFile, settings::ToUtf8(listing.message) + kNothingSent);
        return std::nullopt;
    }
    // The move is needed: a member of a local is not moved by itself on return, and the whole list
    // would be copied.
    return std::move(listing.cameras);
}

// The camera `name` names (its friendly name or device path, in any letter
// case), or without a name the QRT48-LMX7's own; nothing, with the complaint
// written, when there is none or the name fits several.
std::optional<capture::Camera> ChooseCamera(const std::vector<capture::Camera>& cameras,
                                            const std::wstring& name, ExitCode& code) {
    const std::string cameraList = " (qrt48ctl cameras lists them).";
    if (cameras.empty()) {
        code = Refuse(ExitCode::UsageOrBadFile, std::string("no camera found on this PC.") + kNothingSent);
        return std::nullopt;
    }
    // Points into `cameras`, which does not change while these pointers are in use.
    std::vector<const capture::Camera*> fitting;
    for (const capture::Camera& camera : cameras) {
        // Without a name only the device path decides, so a renamed camera is still found. With
        // one, a camera that fits by both name and path is still counted once.
        const bool fits = name.empty() ? settings::IsQrt48CameraPath(camera.devicePath)
                                       : SameText(camera.name, name) || SameText(camera.devicePath, name);
        if (fits) {
            fitting.push_back(&camera);
        }
    }
    if (fitting.empty()) {
        code = Refuse(ExitCode::UsageOrBadFile,
                      name.empty() ? "the QRT48-LMX7's camera is not among the cameras of this PC (" +
                                         std::to_string(cameras.size()) +
                                         " found); plug the device in, or name another camera with --camera "
                                         "NAME" +
                                         cameraList + kNothingSent
                                   : "no camera is named " + Quoted(name) + cameraList + kNothingSent);
        return std::nullopt;
    }
    // The device's own camera twice (two devices) is taken as the first.
    if (fitting.size() > 1 && !name.empty()) {
        code = Refuse(ExitCode::UsageOrBadFile, std::to_string(fitting.size()) + " cameras are named " +
                                                    Quoted(name) + "; name one by its device path" +
                                                    cameraList + kNothingSent);
        return std::nullopt;
    }
    // Returns a copy, so the choice does not depend on the list staying alive.
    return *fitting.front();
}

}  // namespace

// A PC without cameras is no failure here, unlike in ChooseCamera: the empty list is formatted and
// the result is Done. The result of WriteOut is not looked at, since a failed write is remembered
// for ExitCodeAfterOutput.
ExitCode RunCameras(const Command& command) {
    ExitCode code = ExitCode::Done;
    const std::optional<std::vector<capture::Camera>> cameras = Cameras(code);
    if (!cameras) {
        return code;
    }
    std::vector<CameraShown> shown;
    for (const capture::Camera& camera : *cameras) {
        shown.push_back(
            CameraShown{camera.name, camera.devicePath, settings::IsQrt48CameraPath(camera.devicePath)});
    }
    WriteOut(FormatCameras(shown, command.json));
    return ExitCode::Done;
}

// `code` is written only on failure; when a picture is returned it still holds what the caller put
// there.
std::optional<ShownPicture> TakeCameraFrame(const KeyCommand& key, ExitCode& code) {
    const std::optional<std::vector<capture::Camera>> cameras = Cameras(code);
    if (!cameras) {
        return std::nullopt;
    }
    const std::optional<capture::Camera> camera = ChooseCamera(*cameras, key.cameraName, code);
    if (!camera) {
        return std::nullopt;
    }
    const std::string named = "the camera " + Quoted(camera->name);
    capture::CameraStream stream(*camera);
    capture::VideoFrame frame;
    // The first frame is number 1: the one taken comes after `skip` others.
    while (frame.number <= static_cast<std::uint64_t>(key.skip)) {
        // With skip 0 the frame's initial number 0 lets the loop in once, and frame 1 ends it;
        // with skip 3 frames 1 to 3 are passed over and the first numbered 4 or higher is kept.
        // The time limit holds for each wait, not for the whole loop, so skipping many frames can
        // take longer than 10 s.
        switch (stream.WaitForFrame(frame, kFrameTimeoutMs)) {
            case capture::CameraStream::Wait::Frame:
                break;
            case capture::CameraStream::Wait::Ended:
                code = Refuse(ExitCode::UsageOrBadFile,
                              named + " gave no frame: " + settings::ToUtf8(stream.EndText().value_or(L"")) +
                                  kNothingSent);
                return std::nullopt;
            case capture::CameraStream::Wait::TimedOut:
                code = Refuse(ExitCode::UsageOrBadFile, named + " sent no frame within " +
                                                            std::to_string(kFrameTimeoutMs / 1000) + " s." +
                                                            kNothingSent);
                return std::nullopt;
        }
    }
    // The frame holds its own bytes, so the camera can be released before the slower conversion
    // and saving.
    stream.Stop();
    ShownPicture taken;
    taken.picture = PictureOfFrame(frame);
    if (taken.picture.width == 0) {
        code = Refuse(ExitCode::UsageOrBadFile,
                      named + " sent a frame that does not hold its format." + kNothingSent);
        return std::nullopt;
    }
    taken.shown = PictureShown{{}, taken.picture.width, taken.picture.height, camera->name, frame.number, {}};
    if (!key.saveFrame.empty()) {
        std::wstring message;
        if (!fw::WritePngFile(taken.picture, key.saveFrame, message)) {
            // A frame that cannot be saved ends the command even though the picture itself is
            // good, and with OutputFailed, as the fault lies with the file and not with the
            // camera.
            code = Refuse(ExitCode::OutputFailed, "the frame " + settings::PrintableUtf8(key.saveFrame) +
                                                      " was not written: " + settings::ToUtf8(message) +
                                                      kNothingSent);
            return std::nullopt;
        }
        // Set only once the file is written, so the output does not name a file that failed.
        taken.shown.saved = key.saveFrame;
    }
    return taken;
}

}  // namespace cli
