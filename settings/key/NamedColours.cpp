/*
 * Holds two fixed colour tables and runs the longer one through IsKeyedColour for a given range.
 * The tables are constants with static lifetime, so the spans handed out stay valid for the whole
 * run.
 */
#include "settings/key/NamedColours.h"

#include "settings/key/KeyRule.h"

namespace settings {
namespace {

// 75 % of 255, as 8-bit test patterns hold it.
constexpr int k75 = 191;

// The same six colours open kRow in another order, so an index into one table does not fit the
// other.
constexpr NamedColour kTargets[] = {
    {"Red 100 %", {255, 0, 0}},    {"Green 100 %", {0, 255, 0}},     {"Blue 100 %", {0, 0, 255}},
    {"Cyan 100 %", {0, 255, 255}}, {"Magenta 100 %", {255, 0, 255}}, {"Yellow 100 %", {255, 255, 0}},
};

constexpr NamedColour kRow[] = {
    {"Yellow 100 %", {255, 255, 0}},  {"Cyan 100 %", {0, 255, 255}}, {"Green 100 %", {0, 255, 0}},
    {"Magenta 100 %", {255, 0, 255}}, {"Red 100 %", {255, 0, 0}},    {"Blue 100 %", {0, 0, 255}},
    {"Yellow 75 %", {k75, k75, 0}},   {"Cyan 75 %", {0, k75, k75}},  {"Green 75 %", {0, k75, 0}},
    {"Magenta 75 %", {k75, 0, k75}},  {"Red 75 %", {k75, 0, 0}},     {"Blue 75 %", {0, 0, k75}},
    {"White", {255, 255, 255}},       {"Grey", {128, 128, 128}},     {"Black", {0, 0, 0}},
};

}  // namespace

std::span<const NamedColour> ColourBarTargets() {
    return kTargets;
}

std::span<const NamedColour> NamedColours() {
    return kRow;
}

// Keeps kRow's order: entry i of the result belongs to entry i of NamedColours().
std::vector<NamedColourKey> KeyNamedColours(const ChromaKeyBounds& range) {
    std::vector<NamedColourKey> keys;
    keys.reserve(std::size(kRow));
    for (const NamedColour& colour : kRow) {
        keys.push_back(NamedColourKey{colour, IsKeyedColour(range, colour.rgb)});
    }
    return keys;
}

}  // namespace settings
