// Pixels counted by colour, so that the share a range keys is counted from
// its keyed intervals, two lookups for each R and G, instead of pixel by
// pixel: the key preview counts a picture's share, and its backdrop's and
// subject's, this way at every change of the range.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/key/BgraPixels.h"
#include "settings/key/KeyedColours.h"
#include "settings/key/SampleArea.h"

namespace settings {

class ColourTally {
public:
    ColourTally() = default;  // no pixels

    // All of the picture's pixels.
    static ColourTally OfPicture(const BgraPixels& picture);
    // The pixels of one kind of a sample area of the picture.
    static ColourTally OfArea(const BgraPixels& picture, const SampleArea& area, SampleArea::Kind kind);

    std::uint64_t Pixels() const { return m_below.empty() ? 0 : m_below.back(); }
    // How many of them the keyed set keys: what CountKeyedPixels gives.
    std::uint64_t CountKeyed(const KeyedColours& keyed) const;

private:
    template <typename ForEachRun>
    static ColourTally Tally(ForEachRun forEachRun);

    std::vector<std::uint16_t> m_rows;      // the R * 256 + G that hold pixels, ascending
    std::vector<std::uint32_t> m_rowStart;  // where each of them begins in m_blues, and the end last
    std::vector<std::uint8_t> m_blues;      // each R and G's distinct B values, ascending
    std::vector<std::uint64_t> m_below;     // pixels before each entry of m_blues, and all of them last
};

}  // namespace settings
