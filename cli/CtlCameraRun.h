// qrt48ctl cameras, and the one frame that key and fit --camera take from a
// camera: chosen by name or path, or the QRT48-LMX7's own by its device
// path, after the frames skipped, converted to the picture they key.
#pragma once

#include <optional>

#include "cli/portable/CtlArguments.h"
#include "cli/portable/CtlHelp.h"
#include "cli/portable/CtlKeyOutput.h"
#include "framework/Picture.h"

namespace cli {

ExitCode RunCameras(const Command& command);

// What key and fit work on, and how they name it.
struct ShownPicture {
    fw::Picture picture;
    PictureShown shown;
};

// The frame, kept in key.saveFrame when that names a file; or nothing, with
// the complaint written and `code` set. Nothing reaches the device here.
std::optional<ShownPicture> TakeCameraFrame(const KeyCommand& key, ExitCode& code);

}  // namespace cli
