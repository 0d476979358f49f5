// What qrt48ctl key and fit are given: a picture or a camera's frame, and the
// options of each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsBlocks.h"

namespace cli {

// Lines within a terminal's 80 columns where help shows them.
namespace usage {
inline constexpr std::string_view kKey =
    "qrt48ctl key PICTURE|--camera [NAME] [--range BY BCB BCR TY TCB TCR]\n"
    "               [--mask OUT.png] [--skip N] [--save-frame OUT.png] [--json]";
inline constexpr std::string_view kFit =
    "qrt48ctl fit PICTURE|--camera [NAME] [--rect X Y W H]... [--keep X Y W H]...\n"
    "               [--trim P] [--margin M] [--holes P] [--set] [--json]\n"
    "               [--skip N] [--save-frame OUT.png]";
inline constexpr std::string_view kCameras = "qrt48ctl cameras [--json]";
}  // namespace usage

// The frames a camera is left to send before the one taken, so that its
// exposure settles; and the most that may be skipped (ten seconds at 60
// frames a second).
inline constexpr int kDefaultSkip = 5;
inline constexpr int kMostSkipped = 600;

// Picture pixels: X and Y from the top left pixel, W and H the size.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureRect&) const = default;
};

struct KeyCommand {
    std::wstring picture;                            // empty with --camera
    bool camera = false;                             // --camera: a camera's frame in the picture's place
    std::wstring cameraName;                         // --camera NAME; empty: the device's own camera
    int skip = kDefaultSkip;                         // --skip
    std::wstring saveFrame;                          // --save-frame; empty: not kept
    std::optional<settings::ChromaKeyBounds> range;  // key --range; without it, the device's
    std::wstring mask;                               // key --mask; empty: none
    std::vector<PictureRect> rects;                  // fit --rect, the backdrop; none: the whole picture
    std::vector<PictureRect> keeps;                  // fit --keep, the subject
    double trimPercent = 1.0;                        // fit --trim
    int margin = 4;                                  // fit --margin
    double holesPercent = 0.1;                       // fit --holes
    bool set = false;                                // fit --set

    bool operator==(const KeyCommand&) const = default;
};

}  // namespace cli
