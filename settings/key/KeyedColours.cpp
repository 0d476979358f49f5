#include "settings/key/KeyedColours.h"

#include <algorithm>
#include <cmath>

#include "settings/ColourConversion.h"
#include "settings/key/KeyRule.h"

namespace settings {
namespace {

constexpr int kNoBlue = 256;
constexpr std::uint16_t kNotSearched = 0xFFFF;  // a kept search's place before it is made
constexpr BlueInterval kNoBlues{1, 0};

// The smallest B of 0 to 255 at which `reached(B)` holds, or 256 when it holds
// at none, for a `reached` that once true stays true as B grows. The walk
// from `guess` is exact wherever it starts; the guesses below come from the
// conversion's coefficients without its rounding, so they are off by one at
// most and the walk evaluates two or three times.
template <typename Reached>
int FirstBlue(Reached reached, double guess) {
    int b = guess <= 0.0 ? 0 : guess >= kNoBlue ? kNoBlue : static_cast<int>(guess);
    if (b == kNoBlue || reached(b)) {
        while (b > 0 && reached(b - 1)) {
            --b;
        }
        return b;
    }
    do {
        ++b;
    } while (b < kNoBlue && !reached(b));
    return b;
}

// One R and G: the searches for each component's bounds. The component values
// lie in 16 to 235 (Y) and 16 to 240 (Cb, Cr); a bound outside them is
// settled without a search, which would otherwise walk the whole row.
class Row {
public:
    Row(int r, int g) : m_r(r), m_g(g) {}

    // The first B with Y >= t.
    int FirstYAtLeast(int t) const {
        if (t <= 16) {
            return 0;
        }
        if (t > 235) {
            return kNoBlue;
        }
        const double base = 0.183 * m_r + 0.614 * m_g + 16.5;
        return FirstBlue([&](int b) { return YOf(m_r, m_g, b) >= t; }, std::ceil((t - base) / 0.062));
    }

    // The first B with Cb >= t.
    int FirstCbAtLeast(int t) const {
        if (t <= 16) {
            return 0;
        }
        if (t > 240) {
            return kNoBlue;
        }
        const double base = 128.5 - (0.101 * m_r + 0.338 * m_g);
        return FirstBlue([&](int b) { return CbOf(m_r, m_g, b) >= t; }, std::ceil((t - base) / 0.439));
    }

    // The first B with Cr <= t (Cr falls as B grows).
    int FirstCrAtMost(int t) const {
        if (t >= 240) {
            return 0;
        }
        if (t < 16) {
            return kNoBlue;
        }
        const double base = 0.439 * m_r - 0.399 * m_g + 128.5;
        return FirstBlue([&](int b) { return CrOf(m_r, m_g, b) <= t; },
                         std::floor((base - (t + 1)) / 0.04) + 1.0);
    }

private:
    int m_r;
    int m_g;
};

// A bound moved into 0 to 256, where it keys the same colours: every
// component lies in 16 to 240. Keeps t + 1 and t - 1 from overflowing.
int Bound(int value) {
    return std::clamp(value, 0, 256);
}

BlueInterval KeyedBlues(const ChromaKeyBounds& range, int r, int g) {
    const Row row(r, g);
    int first = row.FirstYAtLeast(Bound(range.bottom.y));
    int end = row.FirstYAtLeast(Bound(range.top.y) + 1);
    if (first >= end) {
        return kNoBlues;
    }
    first = std::max(first, row.FirstCbAtLeast(Bound(range.bottom.cb)));
    end = std::min(end, row.FirstCbAtLeast(Bound(range.top.cb) + 1));
    if (first >= end) {
        return kNoBlues;
    }
    first = std::max(first, row.FirstCrAtMost(Bound(range.top.cr)));
    end = std::min(end, row.FirstCrAtMost(Bound(range.bottom.cr) - 1));
    if (first >= end) {
        return kNoBlues;
    }
    return BlueInterval{static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(end - 1)};
}

// The six bounds as the searches take them: where the keyed B values begin
// (Y, Cb at least Bottom; Cr at most Top) and end (Y, Cb above Top; Cr below Bottom).
std::array<int, 6> SearchedBounds(const ChromaKeyBounds& range) {
    return {Bound(range.bottom.y),  Bound(range.bottom.cb),  Bound(range.top.cr),
            Bound(range.top.y) + 1, Bound(range.top.cb) + 1, Bound(range.bottom.cr) - 1};
}

int Search(const Row& row, int bound, int t) {
    switch (bound % 3) {
        case 0:
            return row.FirstYAtLeast(t);
        case 1:
            return row.FirstCbAtLeast(t);
        default:
            return row.FirstCrAtMost(t);
    }
}

}  // namespace

void KeyedColours::SetRange(const ChromaKeyBounds& range) {
    m_range = range;
    const std::array<int, 6> bounds = SearchedBounds(range);
    for (std::size_t bound = 0; bound < bounds.size(); ++bound) {
        if (m_searches[bound].empty() || m_searchedFor[bound] != bounds[bound]) {
            // Searched again where it is needed, below.
            m_searches[bound].assign(1u << 16, kNotSearched);
            m_searchedFor[bound] = bounds[bound];
        }
    }
    m_count = 0;
    if (KeysNothing(range)) {
        std::fill(m_blues.begin(), m_blues.end(), kNoBlues);
        return;
    }
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            const std::size_t i = static_cast<std::size_t>((r << 8) | g);
            // The bounds already searched first: a row they leave empty needs
            // no other search (another start only raises the first B, another
            // end only lowers the end), which spares most rows most searches.
            int first = 0;
            int end = kNoBlue;
            for (std::size_t bound = 0; bound < 6; ++bound) {
                const std::uint16_t found = m_searches[bound][i];
                if (found != kNotSearched) {
                    (bound < 3 ? first : end) =
                        bound < 3 ? std::max<int>(first, found) : std::min<int>(end, found);
                }
            }
            for (std::size_t bound = 0; bound < 6 && first < end; ++bound) {
                std::uint16_t& found = m_searches[bound][i];
                if (found == kNotSearched) {
                    found =
                        static_cast<std::uint16_t>(Search(Row(r, g), static_cast<int>(bound), bounds[bound]));
                    (bound < 3 ? first : end) =
                        bound < 3 ? std::max<int>(first, found) : std::min<int>(end, found);
                }
            }
            if (first >= end) {
                m_blues[i] = kNoBlues;
            } else {
                m_blues[i] =
                    BlueInterval{static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(end - 1)};
                m_count += static_cast<std::uint32_t>(end - first);
            }
        }
    }
}

KeyedColours::KeyedColours(const ChromaKeyBounds& range) : m_range(range), m_blues(1u << 16, kNoBlues) {
    if (KeysNothing(range)) {
        return;
    }
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            const BlueInterval blues = KeyedBlues(range, r, g);
            m_blues[static_cast<std::size_t>((r << 8) | g)] = blues;
            if (blues.first <= blues.last) {
                m_count += static_cast<std::uint32_t>(blues.last - blues.first + 1);
            }
        }
    }
}

}  // namespace settings
