// What qrt48ctl key and fit are given: a picture, and the options of each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsBlocks.h"

namespace cli {

namespace usage {
inline constexpr std::string_view kKey =
    "qrt48ctl key PICTURE [--range BY BCB BCR TY TCB TCR] [--mask OUT.png] [--json]";
// Two lines, each within a terminal's 80 columns where help shows it.
inline constexpr std::string_view kFit =
    "qrt48ctl fit PICTURE [--rect X Y W H]... [--keep X Y W H]...\n"
    "               [--trim P] [--margin M] [--holes P] [--set] [--json]";
}  // namespace usage

// Picture pixels: X and Y from the top left pixel, W and H the size.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureRect&) const = default;
};

struct KeyCommand {
    std::wstring picture;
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
