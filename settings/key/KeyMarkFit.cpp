#include "settings/key/KeyMarkFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "settings/key/KeyedColours.h"
#include "settings/key/SampleArea.h"

namespace settings {
namespace {

constexpr int kComponents = 3;

// A value as one number: Y << 16 | Cb << 8 | Cr, so that keys sort by Y, then Cb, then Cr.
std::uint32_t KeyOf(YCbCr value) {
    return static_cast<std::uint32_t>(value.y) << 16 | static_cast<std::uint32_t>(value.cb) << 8 |
           static_cast<std::uint32_t>(value.cr);
}

int ComponentOf(std::uint32_t key, int c) {
    return static_cast<int>(key >> (16 - 8 * c) & 0xFF);
}

// A box in Y, Cb, Cr as the search moves it: [low, high] each; high is low - 1
// when the box holds no value of that component.
struct Box {
    std::array<int, kComponents> low{};
    std::array<int, kComponents> high{};

    bool Holds(std::uint32_t key) const {
        for (int c = 0; c < kComponents; ++c) {
            const int v = ComponentOf(key, c);
            if (v < low[static_cast<std::size_t>(c)] || v > high[static_cast<std::size_t>(c)]) {
                return false;
            }
        }
        return true;
    }
};

Box BoxOf(const ChromaKeyBounds& range) {
    return Box{{range.bottom.y, range.bottom.cb, range.bottom.cr}, {range.top.y, range.top.cb, range.top.cr}};
}

// As a range of bytes; a component without values keys nothing (Bottom above Top).
ChromaKeyBounds RangeOf(const Box& box) {
    std::array<int, kComponents> low = box.low;
    std::array<int, kComponents> high = box.high;
    for (std::size_t c = 0; c < kComponents; ++c) {
        if (low[c] > 255) {
            low[c] = 255;
            high[c] = 254;
        } else if (high[c] < 0) {
            low[c] = 1;
            high[c] = 0;
        }
    }
    return ChromaKeyBounds{{low[0], low[1], low[2]}, {high[0], high[1], high[2]}};
}

// Sorts 24-bit keys in two counting passes: by their low byte, then by the
// two bytes above it (stable, so the first pass's order holds within them).
void SortKeys(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& scratch) {
    scratch.resize(keys.size());
    std::vector<std::uint32_t> counts(1u << 16);
    auto pass = [&](std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to, int shift,
                    std::uint32_t digits) {
        std::fill(counts.begin(), counts.begin() + digits, 0u);
        for (const std::uint32_t key : from) {
            ++counts[(key >> shift) & (digits - 1)];
        }
        std::uint32_t sum = 0;
        for (std::uint32_t d = 0; d < digits; ++d) {
            const std::uint32_t count = counts[d];
            counts[d] = sum;
            sum += count;
        }
        for (const std::uint32_t key : from) {
            to[counts[(key >> shift) & (digits - 1)]++] = key;
        }
    };
    pass(keys, scratch, 0, 1u << 8);
    pass(scratch, keys, 8, 1u << 16);
}

// The distinct values of the samples with their backdrop and subject pixel
// counts, and the search's state over them.
class Search {
public:
    Search(const std::vector<std::uint32_t>& backdrop, const std::vector<std::uint32_t>& subject,
           const Box& start, const Box& limits, std::uint64_t allowed)
        : m_box(start), m_limits(limits), m_allowed(allowed) {
        Merge(backdrop, subject);
        Index();
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            std::uint8_t outside = 0;
            for (int c = 0; c < kComponents; ++c) {
                const int v = ComponentOf(m_keys[i], c);
                if (v < m_box.low[static_cast<std::size_t>(c)] ||
                    v > m_box.high[static_cast<std::size_t>(c)]) {
                    outside |= static_cast<std::uint8_t>(1u << c);
                }
            }
            m_outside[i] = outside;
            Count(i, 0xFF, outside);
        }
    }

    const Box& Current() const { return m_box; }
    std::uint64_t BackdropKeyed() const { return m_inside[0]; }
    std::uint64_t SubjectKeyed() const { return m_inside[1]; }

    // Whether a box that keys every backdrop value the current box holds keys
    // at most the allowed subject pixels: the smallest such box decides.
    bool BackdropSeparable() const {
        Box hull{{256, 256, 256}, {-1, -1, -1}};
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_outside[i] == 0 && m_backdrop[i] > 0) {
                for (std::size_t c = 0; c < kComponents; ++c) {
                    const int v = ComponentOf(m_keys[i], static_cast<int>(c));
                    hull.low[c] = std::min(hull.low[c], v);
                    hull.high[c] = std::max(hull.high[c], v);
                }
            }
        }
        std::uint64_t subject = 0;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_subject[i] > 0 && hull.Holds(m_keys[i])) {
                subject += m_subject[i];
            }
        }
        return subject <= m_allowed;
    }

    // Step 2: faces inward until the subject is within the limit.
    void Shrink() {
        while (m_inside[1] > m_allowed) {
            const std::uint64_t excess = m_inside[1] - m_allowed;
            Move best;
            for (int face = 0; face < 2 * kComponents; ++face) {
                const int c = face / 2;
                const bool bottom = face % 2 == 0;
                const std::size_t ci = static_cast<std::size_t>(c);
                const int extent = m_box.high[ci] - m_box.low[ci] + 1;
                std::uint64_t subject = 0;
                std::uint64_t backdrop = 0;
                for (int d = 1; d <= extent; ++d) {
                    const int v = bottom ? m_box.low[ci] + d - 1 : m_box.high[ci] - d + 1;
                    subject += m_histogram[ci][1][static_cast<std::size_t>(v)];
                    backdrop += m_histogram[ci][0][static_cast<std::size_t>(v)];
                    const Move move{face, d, std::min(subject, excess), backdrop};
                    if (move.gain > 0 && Better(move, best)) {
                        best = move;
                    }
                    if (subject >= excess) {
                        break;  // further only loses backdrop
                    }
                }
            }
            if (best.gain == 0) {
                return;  // not reached: moving a face across the box takes out every pixel
            }
            MoveFace(best.face, -best.distance);
        }
    }

    // Step 3: faces outward within the limits while they key more backdrop.
    void Grow() {
        for (;;) {
            int bestFace = -1;
            int bestDistance = 0;
            std::uint64_t bestGain = 0;
            for (int face = 0; face < 2 * kComponents; ++face) {
                const std::size_t ci = static_cast<std::size_t>(face / 2);
                const bool bottom = face % 2 == 0;
                const int room =
                    bottom ? m_box.low[ci] - m_limits.low[ci] : m_limits.high[ci] - m_box.high[ci];
                std::uint64_t subject = m_inside[1];
                std::uint64_t backdrop = 0;
                for (int d = 1; d <= room; ++d) {
                    const int v = bottom ? m_box.low[ci] - d : m_box.high[ci] + d;
                    subject += m_histogram[ci][1][static_cast<std::size_t>(v)];
                    if (subject > m_allowed) {
                        break;
                    }
                    backdrop += m_histogram[ci][0][static_cast<std::size_t>(v)];
                    if (backdrop > bestGain) {
                        bestFace = face;
                        bestDistance = d;
                        bestGain = backdrop;
                    }
                }
            }
            if (bestFace < 0) {
                return;
            }
            MoveFace(bestFace, bestDistance);
        }
    }

    // Step 4: the margin, where it keys no further subject pixel.
    void Widen(int margin) {
        std::array<bool, 2 * kComponents> stopped{};
        for (int round = 0; round < margin; ++round) {
            for (int face = 0; face < 2 * kComponents; ++face) {
                const std::size_t ci = static_cast<std::size_t>(face / 2);
                const bool bottom = face % 2 == 0;
                const int v = bottom ? m_box.low[ci] - 1 : m_box.high[ci] + 1;
                if (stopped[static_cast<std::size_t>(face)] || v < 0 || v > 255) {
                    continue;
                }
                if (m_histogram[ci][1][static_cast<std::size_t>(v)] > 0) {
                    stopped[static_cast<std::size_t>(face)] =
                        true;  // once blocked, always: the box only grows
                    continue;
                }
                MoveFace(face, 1);
            }
        }
    }

private:
    struct Move {
        int face = -1;
        int distance = 0;
        std::uint64_t gain = 0;  // subject pixels taken out, as far as they are too many
        std::uint64_t loss = 0;  // backdrop pixels taken out
    };

    // More subject for less backdrop; then more subject; else the earlier one.
    static bool Better(const Move& a, const Move& b) {
        if (b.face < 0) {
            return true;
        }
        if (a.loss == 0 || b.loss == 0) {
            return a.loss == 0 && (b.loss != 0 || a.gain > b.gain);
        }
        const std::uint64_t left = a.gain * b.loss;  // counts below 2^32 each
        const std::uint64_t right = b.gain * a.loss;
        return left > right || (left == right && a.gain > b.gain);
    }

    void Merge(const std::vector<std::uint32_t>& backdrop, const std::vector<std::uint32_t>& subject) {
        std::size_t b = 0;
        std::size_t s = 0;
        while (b < backdrop.size() || s < subject.size()) {
            const std::uint32_t key = s == subject.size() || (b < backdrop.size() && backdrop[b] < subject[s])
                                          ? backdrop[b]
                                          : subject[s];
            std::uint32_t inBackdrop = 0;
            std::uint32_t inSubject = 0;
            for (; b < backdrop.size() && backdrop[b] == key; ++b) {
                ++inBackdrop;
            }
            for (; s < subject.size() && subject[s] == key; ++s) {
                ++inSubject;
            }
            m_keys.push_back(key);
            m_backdrop.push_back(inBackdrop);
            m_subject.push_back(inSubject);
        }
        m_outside.assign(m_keys.size(), 0);
    }

    // The values of each component in order, with where each value's run starts.
    void Index() {
        for (std::size_t c = 0; c < kComponents; ++c) {
            std::array<std::uint32_t, 257>& start = m_start[c];
            start.fill(0);
            for (const std::uint32_t key : m_keys) {
                ++start[static_cast<std::size_t>(ComponentOf(key, static_cast<int>(c))) + 1];
            }
            for (std::size_t v = 1; v < start.size(); ++v) {
                start[v] += start[v - 1];
            }
            std::array<std::uint32_t, 256> next{};
            std::copy(start.begin(), start.end() - 1, next.begin());
            m_order[c].resize(m_keys.size());
            for (std::uint32_t i = 0; i < m_keys.size(); ++i) {
                m_order[c][next[static_cast<std::size_t>(ComponentOf(m_keys[i], static_cast<int>(c)))]++] = i;
            }
        }
    }

    // Point `i`'s weights moved from the counts its `before` outside bits
    // put it in to those of `after` (0xFF: in none yet). A component's
    // histogram counts the points outside the box in that component at most.
    void Count(std::size_t i, unsigned before, unsigned after) {
        for (std::size_t c = 0; c < kComponents; ++c) {
            const unsigned others = ~(1u << c) & 7u;
            const bool was = before != 0xFF && (before & others) == 0;
            const bool is = (after & others) == 0;
            if (was != is) {
                const std::size_t v = static_cast<std::size_t>(ComponentOf(m_keys[i], static_cast<int>(c)));
                if (is) {
                    m_histogram[c][0][v] += m_backdrop[i];
                    m_histogram[c][1][v] += m_subject[i];
                } else {
                    m_histogram[c][0][v] -= m_backdrop[i];
                    m_histogram[c][1][v] -= m_subject[i];
                }
            }
        }
        const bool was = before == 0;
        const bool is = after == 0;
        if (was != is) {
            if (is) {
                m_inside[0] += m_backdrop[i];
                m_inside[1] += m_subject[i];
            } else {
                m_inside[0] -= m_backdrop[i];
                m_inside[1] -= m_subject[i];
            }
        }
    }

    // Face `face` (Y bottom, Y top, Cb bottom, ...) moved `distance` values
    // outward (negative: inward).
    void MoveFace(int face, int distance) {
        const std::size_t ci = static_cast<std::size_t>(face / 2);
        const bool bottom = face % 2 == 0;
        int first = 0;  // the values that change sides, [first, end)
        int end = 0;
        if (bottom) {
            const int low = m_box.low[ci] - distance;
            first = std::min(low, m_box.low[ci]);
            end = std::max(low, m_box.low[ci]);
            m_box.low[ci] = low;
        } else {
            const int high = m_box.high[ci] + distance;
            first = std::min(high, m_box.high[ci]) + 1;
            end = std::max(high, m_box.high[ci]) + 1;
            m_box.high[ci] = high;
        }
        const unsigned bit = 1u << ci;
        for (int v = first; v < end; ++v) {
            const std::array<std::uint32_t, 257>& start = m_start[ci];
            for (std::uint32_t at = start[static_cast<std::size_t>(v)];
                 at < start[static_cast<std::size_t>(v) + 1]; ++at) {
                const std::uint32_t i = m_order[ci][at];
                const unsigned before = m_outside[i];
                const unsigned after = distance > 0 ? before & ~bit : before | bit;
                m_outside[i] = static_cast<std::uint8_t>(after);
                Count(i, before, after);
            }
        }
    }

    Box m_box;
    Box m_limits;
    std::uint64_t m_allowed;
    std::vector<std::uint32_t> m_keys;  // distinct, ascending
    std::vector<std::uint32_t> m_backdrop;
    std::vector<std::uint32_t> m_subject;
    std::vector<std::uint8_t> m_outside;  // bit c: component c outside the box
    std::array<std::vector<std::uint32_t>, kComponents> m_order;
    std::array<std::array<std::uint32_t, 257>, kComponents> m_start{};
    // [component][0 backdrop, 1 subject][value]
    std::array<std::array<std::array<std::uint64_t, 256>, 2>, kComponents> m_histogram{};
    std::array<std::uint64_t, 2> m_inside{};  // backdrop, subject
};

// Each pixel of the kind's spans, as the conversion gives it.
template <typename Take>
void ForEachValue(const BgraPixels& picture, const SampleArea& area, bool subject, Take take) {
    for (const SampleArea::Band& band : area.Bands()) {
        for (const ColumnSpan& span : subject ? band.subject : band.backdrop) {
            for (int y = band.top; y < band.bottom; ++y) {
                const std::uint8_t* pixel = picture.data + static_cast<std::size_t>(y) * picture.stride +
                                            static_cast<std::size_t>(span.first) * 4;
                for (int x = span.first; x < span.end; ++x, pixel += 4) {
                    take(RgbToYCbCr(pixel[2], pixel[1], pixel[0]));
                }
            }
        }
    }
}

FitOutcome CheckMarks(const BgraPixels& picture, const SampleMarks& marks, const SampleArea& area) {
    const auto holds = [&](const SampleRect& rect) {
        return HoldsPixels(rect, picture.width, picture.height);
    };
    if (marks.backdrop.empty() || !std::all_of(marks.backdrop.begin(), marks.backdrop.end(), holds)) {
        return FitOutcome::EmptySelection;
    }
    if (!std::all_of(marks.subject.begin(), marks.subject.end(), holds)) {
        return FitOutcome::EmptySubject;
    }
    return area.BackdropPixels() == 0 ? FitOutcome::BackdropWithinSubject : FitOutcome::Fitted;
}

// The fit once the marks and the options are known to be usable. It may run
// out of memory: four bytes a backdrop pixel, and as many again to sort them.
MarkedKeyFit FitToArea(const BgraPixels& picture, const SampleMarks& marks, const SampleArea& area,
                       const FitOptions& options);

}  // namespace

MarkedKeyFit FitKeyToMarks(const BgraPixels& picture, const SampleMarks& marks, const FitOptions& options) {
    MarkedKeyFit fit;
    fit.outcome = CheckFitOptions(options);
    if (fit.outcome != FitOutcome::Fitted) {
        return fit;
    }
    if (!(options.holesPercent >= 0.0 && options.holesPercent <= 100.0) ||
        std::llround(options.holesPercent * 100.0) > 10000) {
        fit.outcome = FitOutcome::HolesOutOfRange;
        return fit;
    }
    if (!IsReadable(picture)) {
        fit.outcome = FitOutcome::EmptySelection;
        return fit;
    }
    const SampleArea area(picture.width, picture.height, marks.backdrop, marks.subject);
    fit.outcome = CheckMarks(picture, marks, area);
    if (fit.outcome != FitOutcome::Fitted) {
        return fit;
    }
    try {
        return FitToArea(picture, marks, area, options);
    } catch (const std::bad_alloc&) {
        fit.outcome = FitOutcome::OutOfMemory;
        return fit;
    }
}

namespace {

MarkedKeyFit FitToArea(const BgraPixels& picture, const SampleMarks& marks, const SampleArea& area,
                       const FitOptions& options) {
    MarkedKeyFit fit;
    fit.outcome = FitOutcome::Fitted;
    fit.backdropPixels = area.BackdropPixels();
    fit.subjectPixels = area.SubjectPixels();

    ComponentHistograms histograms;
    if (marks.subject.empty()) {
        // Today's fit, of all the backdrop's rectangles; its share from the keyed intervals.
        ForEachValue(picture, area, false, [&](YCbCr value) { histograms.Add(value); });
        fit.range = TrimmedRange(histograms, options.trimPercent, options.margin);
        fit.searched = TrimmedRange(histograms, options.trimPercent, 0);
        fit.backdropKeyed = CountKeyedSamples(KeyedColours(fit.range), picture, area).backdropKeyed;
        return fit;
    }

    std::vector<std::uint32_t> backdrop;
    backdrop.reserve(static_cast<std::size_t>(fit.backdropPixels));
    ForEachValue(picture, area, false, [&](YCbCr value) {
        histograms.Add(value);
        backdrop.push_back(KeyOf(value));
    });
    const Box trimmed = BoxOf(TrimmedRange(histograms, options.trimPercent, 0));
    const Box widened = BoxOf(TrimmedRange(histograms, options.trimPercent, options.margin));
    // Only values within today's fit can be keyed by any box the search makes.
    const auto keyable = [&widened](std::uint32_t key) { return widened.Holds(key); };
    backdrop.erase(
        std::remove_if(backdrop.begin(), backdrop.end(), [&](std::uint32_t key) { return !keyable(key); }),
        backdrop.end());
    std::vector<std::uint32_t> subject;
    ForEachValue(picture, area, true, [&](YCbCr value) {
        const std::uint32_t key = KeyOf(value);
        if (keyable(key)) {
            subject.push_back(key);
        }
    });
    std::vector<std::uint32_t> scratch;
    SortKeys(backdrop, scratch);
    SortKeys(subject, scratch);
    scratch = {};

    const std::uint64_t allowed =
        ShareOf(fit.subjectPixels, static_cast<std::uint64_t>(std::llround(options.holesPercent * 100.0)));
    Search search(backdrop, subject, trimmed, trimmed, allowed);
    backdrop = {};
    subject = {};
    fit.separable = search.BackdropSeparable();
    search.Shrink();
    search.Grow();
    fit.searched = RangeOf(search.Current());
    search.Widen(options.margin);
    fit.range = RangeOf(search.Current());
    fit.backdropKeyed = search.BackdropKeyed();
    fit.subjectKeyed = search.SubjectKeyed();
    return fit;
}

}  // namespace

}  // namespace settings
