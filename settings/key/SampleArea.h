// The pixels a fit samples: the backdrop's rectangles (to be keyed) and the
// subject's (to be kept), each clipped to the picture. A pixel within a
// subject rectangle is the subject's, also where a backdrop rectangle covers
// it: so the whole picture can be the backdrop with the subject marked in it.
// A pixel within several rectangles of one kind counts once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "settings/key/BgraPixels.h"
#include "settings/key/KeyFit.h"
#include "settings/key/KeyedColours.h"

namespace settings {

// Columns [first, end) of one row.
struct ColumnSpan {
    int first = 0;
    int end = 0;
};

class SampleArea {
public:
    // Rows [top, bottom) share their spans: the picture is cut into such bands
    // at every rectangle's top and bottom edge.
    struct Band {
        int top = 0;
        int bottom = 0;
        std::vector<ColumnSpan> backdrop;  // sorted, disjoint, none within the subject
        std::vector<ColumnSpan> subject;   // sorted, disjoint
    };

    SampleArea() = default;
    SampleArea(int width, int height, std::span<const SampleRect> backdrop,
               std::span<const SampleRect> subject);

    const std::vector<Band>& Bands() const { return m_bands; }
    std::uint64_t BackdropPixels() const { return m_backdropPixels; }
    std::uint64_t SubjectPixels() const { return m_subjectPixels; }

    // Whether the pixel (x, y) is the backdrop's or the subject's.
    enum class Kind { None, Backdrop, Subject };
    Kind KindAt(int x, int y) const;

private:
    std::vector<Band> m_bands;
    std::uint64_t m_backdropPixels = 0;
    std::uint64_t m_subjectPixels = 0;
};

// True when a rectangle holds at least one pixel of a picture of this size.
bool HoldsPixels(const SampleRect& rect, int width, int height);

// How many of the backdrop's and of the subject's pixels a range keys, from
// its keyed intervals as a picture's share is counted.
struct SampleShares {
    std::uint64_t backdropKeyed = 0;
    std::uint64_t subjectKeyed = 0;
};
SampleShares CountKeyedSamples(const KeyedColours& keyed, const BgraPixels& picture, const SampleArea& area);

}  // namespace settings
