/*
 * Runs key and fit, which both work on one decoded picture, from a file or a camera frame. RunKey
 * takes a chroma key range, from the options or the device, and counts the pixels it keys, writing
 * a mask PNG if asked. RunFit goes the other way: it derives a range from marked rectangles and
 * may then write it to the device. Both get the picture through ReadSource and fill a struct that
 * a formatter turns into the printed text. The device's range is reached through ReadDeviceRange
 * and WriteDeviceRange, and not before the picture has been read.
 */
#include "cli/CtlKeyRun.h"

#include <optional>
#include <string>

#include "cli/ConsoleOutput.h"
#include "cli/CtlCameraRun.h"
#include "cli/portable/CtlKeyOutput.h"
#include "framework/Picture.h"
#include "framework/SameFile.h"
#include "settings/key/KeyMarkFit.h"
#include "settings/key/KeyPicture.h"
#include "settings/key/KeyedColours.h"
#include "settings/WideToUtf8.h"

namespace cli {
namespace {

// Hands back the code it was given, so that a caller can complain and return in one statement.
ExitCode Refuse(ExitCode code, const std::string& message) {
    WriteErr("qrt48ctl: " + message + "\n");
    return code;
}

// The picture, decoded; or nothing, with the complaint written. Nothing
// has reached the device when this fails.
std::optional<fw::Picture> ReadPicture(const std::wstring& file) {
    fw::PictureRead read = fw::DecodePictureFile(file);
    if (!read.picture) {
        Refuse(ExitCode::UsageOrBadFile,
               settings::PrintableUtf8(file) + ": " + settings::ToUtf8(read.message) + " Nothing was sent.");
    }
    return std::move(read.picture);
}

// The picture's file decoded, or the camera's frame taken; nothing, with
// the complaint written and `code` set, when there is none.
std::optional<ShownPicture> ReadSource(const KeyCommand& key, ExitCode& code) {
    if (key.camera) {
        return TakeCameraFrame(key, code);
    }
    std::optional<fw::Picture> picture = ReadPicture(key.picture);
    if (!picture) {
        code = ExitCode::UsageOrBadFile;
        return std::nullopt;
    }
    // Filled before the picture is moved into the result, since the size is read from it.
    PictureShown shown{key.picture, picture->width, picture->height};
    return ShownPicture{std::move(*picture), std::move(shown)};
}

// Copies the rectangles field by field into the fit's own type, in the order given. Nothing is
// clipped or checked against the picture's size here.
settings::SampleMarks MarksOf(const std::vector<PictureRect>& backdrop,
                              const std::vector<PictureRect>& subject) {
    settings::SampleMarks marks;
    for (const PictureRect& rect : backdrop) {
        marks.backdrop.push_back(settings::SampleRect{rect.x, rect.y, rect.width, rect.height});
    }
    for (const PictureRect& rect : subject) {
        marks.subject.push_back(settings::SampleRect{rect.x, rect.y, rect.width, rect.height});
    }
    return marks;
}

}  // namespace

ExitCode RunKey(const Command& command) {
    const KeyCommand& key = command.key;
    // The mask would replace the picture it is made from, or the frame kept.
    const std::wstring& kept = key.camera ? key.saveFrame : key.picture;
    // Checked before anything is read or written, so a refusal leaves both files as they were.
    // With a camera and no --save-frame, `kept` is empty and there is no file for the mask to
    // collide with.
    if (!key.mask.empty() && !kept.empty() && fw::NamesSameFile(key.mask, kept)) {
        return Refuse(ExitCode::UsageOrBadFile,
                      "key --mask " + settings::PrintableUtf8(key.mask) +
                          (key.camera ? " names the --save-frame file; give each a file of its own."
                                      : " names the picture itself; give the mask a file of its own.") +
                          " Nothing was written.");
    }
    ExitCode failure = ExitCode::Done;
    std::optional<ShownPicture> source = ReadSource(key, failure);
    if (!source) {
        return failure;
    }
    fw::Picture& picture = source->picture;
    KeyShown shown;
    shown.picture = source->shown;
    // A range given with --range needs no device. Without one the device is read, and a failure
    // there ends the command with the code returned; ReadDeviceRange has written the complaint by
    // then.
    if (key.range) {
        shown.range = *key.range;
    } else {
        shown.rangeFromDevice = true;
        if (const ExitCode code = ReadDeviceRange(shown.range); code != ExitCode::Done) {
            return code;
        }
    }
    const settings::KeyedColours keyed(shown.range);
    if (key.mask.empty()) {
        shown.keyedPixels = settings::CountKeyedPixels(
            keyed, settings::BgraPixels{picture.bgra.data(), static_cast<int>(picture.width),
                                        static_cast<int>(picture.height), picture.Stride()});
    } else {
        // In the decoded picture itself: no second copy and no mask beside it.
        shown.keyedPixels =
            settings::SetAlphaFromKey(keyed, picture.bgra.data(), static_cast<int>(picture.width),
                                      static_cast<int>(picture.height), picture.Stride());
        // The picture's alpha now holds the key, so writing the picture out writes the mask. If
        // that fails, the command ends without printing the count.
        std::wstring message;
        if (!fw::WritePngFile(picture, key.mask, message)) {
            return Refuse(ExitCode::OutputFailed, "the mask " + settings::PrintableUtf8(key.mask) +
                                                      " was not written: " + settings::ToUtf8(message));
        }
        // Set only after the file was written, so the output does not name a mask that is not
        // there.
        shown.mask = key.mask;
    }
    WriteOut(FormatKey(shown, command.json));
    return ExitCode::Done;
}

ExitCode RunFit(const Command& command) {
    const KeyCommand& key = command.key;
    ExitCode failure = ExitCode::Done;
    const std::optional<ShownPicture> source = ReadSource(key, failure);
    if (!source) {
        return failure;
    }
    const fw::Picture& picture = source->picture;
    FitShown shown;
    shown.picture = source->shown;
    shown.rects = key.rects;
    // Without --rect the backdrop is the whole picture: for 640 x 480 that is the one rectangle 0
    // 0 640 480. It is stored in `shown`, from which the marks for the fit are made.
    if (shown.rects.empty()) {
        shown.rects.push_back(
            PictureRect{0, 0, static_cast<int>(picture.width), static_cast<int>(picture.height)});
    }
    shown.keeps = key.keeps;
    shown.options = settings::FitOptions{key.trimPercent, key.margin, key.holesPercent};
    shown.fit =
        settings::FitKeyToMarks(settings::BgraPixels{picture.bgra.data(), static_cast<int>(picture.width),
                                                     static_cast<int>(picture.height), picture.Stride()},
                                MarksOf(shown.rects, shown.keeps), shown.options);
    // A fit that did not succeed ends the command before the --set step, so no range reaches the
    // device. The message adds the picture's size, against which the rectangles can be checked.
    if (shown.fit.outcome != settings::FitOutcome::Fitted) {
        return Refuse(ExitCode::UsageOrBadFile, std::string(settings::FitOutcomeText(shown.fit.outcome)) +
                                                    " The picture is " + std::to_string(picture.width) +
                                                    " x " + std::to_string(picture.height) +
                                                    " pixels. Nothing was sent.");
    }
    ExitCode code = ExitCode::Done;
    // Only --set touches the device. The code of a failed write is kept and returned after the fit
    // is printed, so a script sees the failure although the output is complete.
    if (key.set) {
        code = WriteDeviceRange(shown.fit.range);
        shown.set = code == ExitCode::Done ? FitShown::Set::Written : FitShown::Set::NotWritten;
    }
    // The fit is printed also when the device did not take it: it is not lost.
    WriteOut(FormatFit(shown, command.json));
    return code;
}

}  // namespace cli
