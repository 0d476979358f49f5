// The set of all 2^24 RGB colours that a range keys, found fast and exactly.
//
// For fixed R and G, Y and Cb never fall and Cr never rises as B grows, so
// the keyed values of B form one interval. Its ends are searched along B with
// the conversion's own component functions, a few evaluations each where
// converting every colour would take 256 conversions per R and G; so the set
// is, colour for colour, what IsKeyedColour gives.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "settings/SettingsBlocks.h"

namespace settings {

inline constexpr std::uint32_t kAllColours = 1u << 24;

// The keyed values of B for one R and G: none when first is above last.
struct BlueInterval {
    std::uint8_t first;
    std::uint8_t last;
};

class KeyedColours {
public:
    explicit KeyedColours(const ChromaKeyBounds& range);

    // Another range, the same set as a new object for it would hold. Each
    // interval's ends come from six searches along B, one per bound; those
    // are kept (768 KiB, from the first call on), so that a change of one
    // bound, as a trackbar makes it, searches for that bound alone, and only
    // for the R and G whose other bounds leave any B keyed.
    void SetRange(const ChromaKeyBounds& range);

    const ChromaKeyBounds& Range() const { return m_range; }

    // R, G, B each 0 to 255.
    bool IsKeyed(int r, int g, int b) const {
        const BlueInterval blues = m_blues[static_cast<std::size_t>((r << 8) | g)];
        return b >= blues.first && b <= blues.last;
    }
    BlueInterval Blues(int r, int g) const { return m_blues[static_cast<std::size_t>((r << 8) | g)]; }

    // All 65536 intervals, at index R * 256 + G: in a 32-bit BGRA pixel read
    // as a little-endian number, that index is bits 8 to 23.
    std::span<const BlueInterval> Intervals() const { return m_blues; }

    // How many of the 16,777,216 colours are keyed.
    std::uint32_t Count() const { return m_count; }

private:
    ChromaKeyBounds m_range;
    std::vector<BlueInterval> m_blues;
    std::uint32_t m_count = 0;
    // Per bound (Y, Cb, Cr low; Y, Cb, Cr end), its search's result for each
    // R and G (0xFFFF until it is needed), and the value it is searched for;
    // empty until SetRange.
    std::array<std::vector<std::uint16_t>, 6> m_searches;
    std::array<int, 6> m_searchedFor{};
};

}  // namespace settings
