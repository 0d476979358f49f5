// What qrt48ctl key and fit print: one value a line ("key.share: 12.50 %"),
// or with --json one object, the range named as in a settings file.
#pragma once

#include <cstdint>
#include <string>

#include "cli/portable/CtlKeyCommand.h"
#include "settings/key/KeyMarkFit.h"

namespace cli {

struct PictureShown {
    std::wstring file;  // the picture's file; empty for a camera's frame
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::wstring camera{};    // the camera's name, for its frame
    std::uint64_t frame = 0;  // the frame's number in its stream, 1 for the first
    std::wstring saved{};     // --save-frame: the file the frame was kept in
};

struct KeyShown {
    PictureShown picture;
    settings::ChromaKeyBounds range{};
    bool rangeFromDevice = false;
    std::uint64_t keyedPixels = 0;
    std::wstring mask;  // the file written; empty: none
};

struct FitShown {
    PictureShown picture;
    std::vector<PictureRect> rects;  // the backdrop, as asked, or the whole picture
    std::vector<PictureRect> keeps;  // the subject
    settings::FitOptions options;
    settings::MarkedKeyFit fit;
    enum class Set { NotAsked, Written, NotWritten } set = Set::NotAsked;
};

// JSON: output_version first. picture.file, .width, .height (a camera's
// frame: picture.camera, .frame, .saved in .file's place); chroma (the range
// used); key.range (device or given), key.pixels, key.keyed, key.share
// ("12.50 %", in JSON the number 12.5), key.mask.
std::string FormatKey(const KeyShown& shown, bool json);

// JSON: output_version first. picture; selection (the backdrop): .x, .y, .width, .height of its one
// rectangle, or .rectangles, each [X, Y, W, H], of several; .pixels (those of
// the picture within them, outside the subject), .keyed and .share, what the
// fitted range keys of them (a share as key's); with --keep the same of the subject, and
// subject.separable; fit.trim_percent, fit.margin, fit.holes_percent (with
// --keep); chroma (the fitted range); set (written or not written) when
// --set was given.
std::string FormatFit(const FitShown& shown, bool json);

}  // namespace cli
