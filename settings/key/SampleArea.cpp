/*
 * Turns backdrop and subject rectangles into horizontal bands with sorted, disjoint column spans,
 * then answers pixel lookups and keyed counts from them. The constructor clips the rectangles to
 * the picture, cuts the rows at their tops and bottoms, and merges the spans within each band.
 * Subject columns are taken out of the backdrop, so a pixel under both counts once, as subject.
 * KindAt bisects the bands and then the spans, which relies on their order. CountKeyedSamples
 * passes each span to CountKeyedPixels as a small picture and sums the results by kind.
 */
#include "settings/key/SampleArea.h"

#include <algorithm>

#include "settings/key/KeyPicture.h"

namespace settings {
namespace {

struct Clipped {
    int left;
    int top;
    int right;
    int bottom;
};

// [start, start + length) within [0, size), in 64 bits so that no sum overflows;
// empty when nothing is left.
bool ClipSpan(int start, int length, int size, int& first, int& end) {
    const std::int64_t from = std::max<std::int64_t>(start, 0);
    // Start -5 and length 20 in a size of 10 give [0, 10). A zero or negative length ends at or
    // before its start and counts as empty.
    const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(start) + length, size);
    if (from >= to) {
        return false;
    }
    first = static_cast<int>(from);
    end = static_cast<int>(to);
    return true;
}

std::vector<Clipped> ClipAll(std::span<const SampleRect> rects, int width, int height) {
    std::vector<Clipped> clipped;
    for (const SampleRect& rect : rects) {
        Clipped c{};
        if (ClipSpan(rect.x, rect.width, width, c.left, c.right) &&
            ClipSpan(rect.y, rect.height, height, c.top, c.bottom)) {
            clipped.push_back(c);
        }
    }
    return clipped;
}

// The columns covered by those of `rects` that cover rows [top, bottom), merged.
std::vector<ColumnSpan> Covered(const std::vector<Clipped>& rects, int top, int bottom) {
    std::vector<ColumnSpan> spans;
    for (const Clipped& rect : rects) {
        // The caller cuts bands at each rectangle's top and bottom, so a rectangle covers a band's
        // rows entirely or not at all.
        if (rect.top <= top && rect.bottom >= bottom) {
            spans.push_back(ColumnSpan{rect.left, rect.right});
        }
    }
    std::sort(spans.begin(), spans.end(), [](const ColumnSpan& a, const ColumnSpan& b) {
        return a.first < b.first || (a.first == b.first && a.end < b.end);
    });
    std::vector<ColumnSpan> merged;
    for (const ColumnSpan& span : spans) {
        // With the spans sorted by start, only the last merged one can meet the next. Touching
        // spans join too: [0, 4) and [4, 8) become [0, 8).
        if (!merged.empty() && span.first <= merged.back().end) {
            merged.back().end = std::max(merged.back().end, span.end);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

// `spans` without the columns of `taken` (both sorted and disjoint).
std::vector<ColumnSpan> Without(const std::vector<ColumnSpan>& spans, const std::vector<ColumnSpan>& taken) {
    std::vector<ColumnSpan> rest;
    std::size_t t = 0;
    // [0, 10) without [2, 4) and [6, 12) leaves [0, 2) and [4, 6).
    for (ColumnSpan span : spans) {
        // Taken spans that end before this span cannot reach later ones either, so `t` never moves
        // back.
        while (t < taken.size() && taken[t].end <= span.first) {
            ++t;
        }
        // Walks with its own index, since a taken span that runs past this span's end may also cut
        // the next one.
        for (std::size_t u = t; u < taken.size() && taken[u].first < span.end; ++u) {
            if (taken[u].first > span.first) {
                rest.push_back(ColumnSpan{span.first, taken[u].first});
            }
            span.first = std::max(span.first, taken[u].end);
        }
        if (span.first < span.end) {
            rest.push_back(span);
        }
    }
    return rest;
}

std::uint64_t Columns(const std::vector<ColumnSpan>& spans) {
    std::uint64_t count = 0;
    for (const ColumnSpan& span : spans) {
        count += static_cast<std::uint64_t>(span.end - span.first);
    }
    return count;
}

bool Within(const std::vector<ColumnSpan>& spans, int x) {
    const auto after =
        std::upper_bound(spans.begin(), spans.end(), x,
                         [](int column, const ColumnSpan& span) { return column < span.first; });
    // The last span starting at or before x is the only one that can hold it, as the spans are
    // sorted and disjoint.
    return after != spans.begin() && x < std::prev(after)->end;
}

}  // namespace

// True for just those rectangles that ClipAll would keep; the clipped ends themselves are not
// used.
bool HoldsPixels(const SampleRect& rect, int width, int height) {
    int first = 0;
    int end = 0;
    return ClipSpan(rect.x, rect.width, width, first, end) &&
           ClipSpan(rect.y, rect.height, height, first, end);
}

SampleArea::SampleArea(int width, int height, std::span<const SampleRect> backdrop,
                       std::span<const SampleRect> subject) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::vector<Clipped> backdropRects = ClipAll(backdrop, width, height);
    const std::vector<Clipped> subjectRects = ClipAll(subject, width, height);
    std::vector<int> edges;
    for (const std::vector<Clipped>* rects : {&backdropRects, &subjectRects}) {
        for (const Clipped& rect : *rects) {
            edges.push_back(rect.top);
            edges.push_back(rect.bottom);
        }
    }
    std::sort(edges.begin(), edges.end());
    // Duplicates must go, or two rectangles sharing an edge would make a band of no rows.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        Band band;
        band.top = edges[i];
        band.bottom = edges[i + 1];
        band.subject = Covered(subjectRects, band.top, band.bottom);
        band.backdrop = Without(Covered(backdropRects, band.top, band.bottom), band.subject);
        // Rows between rectangles get no band, so neighbouring bands in the list may have a gap
        // between them.
        if (band.subject.empty() && band.backdrop.empty()) {
            continue;
        }
        // Widened before multiplying, so the pixel totals are formed in 64 bits.
        const std::uint64_t rows = static_cast<std::uint64_t>(band.bottom - band.top);
        m_backdropPixels += rows * Columns(band.backdrop);
        m_subjectPixels += rows * Columns(band.subject);
        m_bands.push_back(std::move(band));
    }
}

SampleArea::Kind SampleArea::KindAt(int x, int y) const {
    const auto after = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                                        [](int row, const Band& band) { return row < band.top; });
    // The band before `after` is the last to start at or above y; its bottom is checked because y
    // may fall in a gap or below the last band.
    if (after == m_bands.begin() || y >= std::prev(after)->bottom) {
        return Kind::None;
    }
    const Band& band = *std::prev(after);
    if (Within(band.subject, x)) {
        return Kind::Subject;
    }
    return Within(band.backdrop, x) ? Kind::Backdrop : Kind::None;
}

SampleShares CountKeyedSamples(const KeyedColours& keyed, const BgraPixels& picture, const SampleArea& area) {
    SampleShares shares;
    if (!IsReadable(picture)) {
        return shares;
    }
    // Each band's span is a rectangle of the picture: counted as a picture of its own.
    auto count = [&](const SampleArea::Band& band, const ColumnSpan& span) {
        // Keeps the whole picture's stride, so each row of the part steps to the same columns one
        // picture row further down.
        const BgraPixels part{picture.data + static_cast<std::size_t>(band.top) * picture.stride +
                                  static_cast<std::size_t>(span.first) * 4,
                              span.end - span.first, band.bottom - band.top, picture.stride};
        return CountKeyedPixels(keyed, part);
    };
    for (const SampleArea::Band& band : area.Bands()) {
        // Bands run from top to bottom, so once one ends below the picture all later ones do too.
        if (band.bottom > picture.height) {
            break;  // an area made for another picture: only what lies within this one
        }
        for (const ColumnSpan& span : band.backdrop) {
            // A span that reaches past the right edge is left out whole, not clipped.
            if (span.end <= picture.width) {
                shares.backdropKeyed += count(band, span);
            }
        }
        for (const ColumnSpan& span : band.subject) {
            if (span.end <= picture.width) {
                shares.subjectKeyed += count(band, span);
            }
        }
    }
    return shares;
}

}  // namespace settings
