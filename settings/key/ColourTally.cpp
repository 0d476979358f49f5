/*
 * Builds a compact histogram of a picture's colours and answers from it how many pixels a keyed
 * set covers. OfPicture and OfArea only describe which runs of pixels to visit; Tally visits them
 * twice, sorting the B values by their R and G and then folding them into distinct values with
 * running totals. CountKeyed subtracts two of those totals for each R and G present, so its cost
 * depends on the number of colours and not of pixels. An unreadable picture gives an empty tally,
 * which counts 0.
 */
#include "settings/key/ColourTally.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace settings {
namespace {

constexpr std::size_t kRows = 1u << 16;  // R * 256 + G

// With the low byte first in memory, the loaded value is 0xAARRGGBB: B is its lowest byte, and the
// shift leaves R * 256 + G once the mask drops alpha. A big-endian machine would need other
// shifts.
std::uint32_t IndexOf(const std::uint8_t* pixel, std::uint8_t& b) {
    std::uint32_t value;
    std::memcpy(&value, pixel, sizeof value);
    b = static_cast<std::uint8_t>(value);
    return (value >> 8) & 0xFFFF;
}

}  // namespace

// `forEachRun(take)` calls take(pixel, count) for runs of pixels in a row.
template <typename ForEachRun>
ColourTally ColourTally::Tally(ForEachRun forEachRun) {
    // Counted by R and G, then each pixel's B put into its R and G's place.
    std::vector<std::uint32_t> start(kRows + 1, 0);
    // Counting one place further on makes the running sum below turn counts into starts: 3 pixels
    // in row 0 and 2 in row 2 give starts 0, 3, 3, 5.
    forEachRun([&](const std::uint8_t* pixel, int count) {
        std::uint8_t b;
        for (int i = 0; i < count; ++i, pixel += 4) {
            ++start[IndexOf(pixel, b) + 1];
        }
    });
    for (std::size_t i = 1; i < start.size(); ++i) {
        start[i] += start[i - 1];
    }
    std::vector<std::uint8_t> blues(start.back());
    // A copy to advance while filling, because `start` must still mark the row limits afterwards.
    // The second visit must yield the same pixels as the first, or the places would not match.
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    forEachRun([&](const std::uint8_t* pixel, int count) {
        std::uint8_t b;
        for (int i = 0; i < count; ++i, pixel += 4) {
            const std::uint32_t index = IndexOf(pixel, b);
            blues[next[index]++] = b;
        }
    });
    // Each R and G's B values counted, 256 at a time.
    ColourTally tally;
    // Shared by all rows, so each count is set back to 0 as soon as it is read out.
    std::array<std::uint32_t, 256> counts{};
    std::uint64_t below = 0;
    for (std::size_t row = 0; row < kRows; ++row) {
        if (start[row] == start[row + 1]) {
            continue;
        }
        tally.m_rows.push_back(static_cast<std::uint16_t>(row));
        tally.m_rowStart.push_back(static_cast<std::uint32_t>(tally.m_blues.size()));
        for (std::uint32_t i = start[row]; i < start[row + 1]; ++i) {
            ++counts[blues[i]];
        }
        for (std::size_t b = 0; b < counts.size(); ++b) {
            if (counts[b] != 0) {
                tally.m_blues.push_back(static_cast<std::uint8_t>(b));
                tally.m_below.push_back(below);
                below += counts[b];
                counts[b] = 0;
            }
        }
    }
    // The closing entries let CountKeyed read one past the last row and one past the last B value
    // without a special case.
    tally.m_rowStart.push_back(static_cast<std::uint32_t>(tally.m_blues.size()));
    tally.m_below.push_back(below);
    return tally;
}

ColourTally ColourTally::OfPicture(const BgraPixels& picture) {
    if (!IsReadable(picture)) {
        return {};
    }
    return Tally([&](auto take) {
        for (int y = 0; y < picture.height; ++y) {
            take(picture.data + static_cast<std::size_t>(y) * picture.stride, picture.width);
        }
    });
}

ColourTally ColourTally::OfArea(const BgraPixels& picture, const SampleArea& area, SampleArea::Kind kind) {
    if (!IsReadable(picture)) {
        return {};
    }
    return Tally([&](auto take) {
        for (const SampleArea::Band& band : area.Bands()) {
            for (const ColumnSpan& span : kind == SampleArea::Kind::Subject ? band.subject : band.backdrop) {
                // Rows of a band below the picture's last one are left out, so no read goes past
                // the height.
                for (int y = band.top; y < band.bottom && y < picture.height; ++y) {
                    if (span.end <=
                        picture.width) {  // an area made for another picture: only what lies within
                        take(picture.data + static_cast<std::size_t>(y) * picture.stride +
                                 static_cast<std::size_t>(span.first) * 4,
                             span.end - span.first);
                    }
                }
            }
        }
    });
}

std::uint64_t ColourTally::CountKeyed(const KeyedColours& keyed) const {
    const std::span<const BlueInterval> intervals = keyed.Intervals();
    const auto begin = m_blues.begin();
    std::uint64_t count = 0;
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        // The intervals are indexed by the same R * 256 + G that m_rows stores.
        const BlueInterval blues = intervals[m_rows[k]];
        // An interval whose first lies above its last keys no B for this R and G.
        if (blues.first > blues.last) {
            continue;
        }
        const auto first = begin + m_rowStart[k];
        const auto end = begin + m_rowStart[k + 1];
        // Most runs are short: a walk, which a long one replaces by a search.
        const auto from = end - first > 16
                              ? std::lower_bound(first, end, blues.first)
                              : std::find_if(first, end, [&](std::uint8_t b) { return b >= blues.first; });
        const auto to = end - from > 16
                            ? std::upper_bound(from, end, blues.last)
                            : std::find_if(from, end, [&](std::uint8_t b) { return b > blues.last; });
        // For B values 10, 20, 30 held by 4, 1 and 2 pixels, the totals are 0, 4, 5, 7; the
        // interval 15 to 30 gives 7 - 4 = 3.
        count +=
            m_below[static_cast<std::size_t>(to - begin)] - m_below[static_cast<std::size_t>(from - begin)];
    }
    return count;
}

}  // namespace settings
