// The fit that keeps a subject, checked by counting pixel by pixel: without
// a subject it is today's fit; with one, the holes stay within their share,
// the shares are what the range keys, the range lies within today's fit,
// the margin keys no further subject pixel, no face could have moved out to
// key more backdrop, and whether the two can be separated is what the
// smallest box around the backdrop's trimmed sample says.
#include "settings/key/KeyMarkFit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "settings/key/KeyRule.h"
#include "settings/key/SampleArea.h"

namespace settings {
std::ostream& operator<<(std::ostream& os, const ChromaKeyBounds& range);
}  // namespace settings

namespace settings {
namespace {

using Range = ChromaKeyBounds;

struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;

    Picture(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 4, 255) {}
    void Set(int x, int y, Rgb c) {
        std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = static_cast<std::uint8_t>(c.b);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.r);
    }
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
        return Rgb{p[2], p[1], p[0]};
    }
    BgraPixels View() const {
        return BgraPixels{bytes.data(), width, height, static_cast<std::size_t>(width) * 4};
    }
};

// A green backdrop lit unevenly, with noise, and a subject whose colours
// reach into the backdrop's shadow now and then.
Picture Studio(int w, int h, std::uint32_t seed) {
    std::mt19937 random(seed);
    Picture picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int light = 40 * x / w;  // darker to the left
            const int noise = static_cast<int>(random() % 12);
            Rgb c{30 + light / 2 + noise, 120 + light * 2 + noise, 50 + light + noise};
            if (x > w / 3 && x < 2 * w / 3 && y > h / 4) {
                const std::uint32_t kind = random() % 8;
                c = kind == 0  ? Rgb{40 + noise, 125 + noise, 60 + noise}  // close to the shadow
                    : kind < 4 ? Rgb{180 + noise, 120, 100}
                               : Rgb{static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                     static_cast<int>(random() % 256)};
            }
            picture.Set(x, y, c);
        }
    }
    return picture;
}

struct Counts {
    std::uint64_t backdrop = 0;
    std::uint64_t backdropKeyed = 0;
    std::uint64_t subject = 0;
    std::uint64_t subjectKeyed = 0;
};

// What `range` keys of each kind, pixel by pixel by the rule.
Counts CountByRule(const Picture& picture, const SampleArea& area, const Range& range) {
    Counts counts;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const SampleArea::Kind kind = area.KindAt(x, y);
            const bool keyed = IsKeyedColour(range, picture.At(x, y));
            if (kind == SampleArea::Kind::Backdrop) {
                ++counts.backdrop;
                counts.backdropKeyed += keyed ? 1 : 0;
            } else if (kind == SampleArea::Kind::Subject) {
                ++counts.subject;
                counts.subjectKeyed += keyed ? 1 : 0;
            }
        }
    }
    return counts;
}

Range Moved(Range range, int face, int by) {
    int* bounds[6] = {&range.bottom.y, &range.top.y,     &range.bottom.cb,
                      &range.top.cb,   &range.bottom.cr, &range.top.cr};
    *bounds[face] += face % 2 == 0 ? -by : by;
    return range;
}

int Bound(const Range& range, int face) {
    const int bounds[6] = {range.bottom.y, range.top.y,     range.bottom.cb,
                           range.top.cb,   range.bottom.cr, range.top.cr};
    return bounds[face];
}

// Today's fit of the backdrop's pixels (those outside the subject), through a
// picture of only them, in a row.
KeyFit TodaysFitOf(const Picture& picture, const SampleArea& area, const FitOptions& options) {
    Picture row(static_cast<int>(area.BackdropPixels()), 1);
    int at = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (area.KindAt(x, y) == SampleArea::Kind::Backdrop) {
                row.Set(at++, 0, picture.At(x, y));
            }
        }
    }
    return FitKeyToSample(row.View(), SampleRect{0, 0, row.width, 1}, options);
}

TEST(KeyMarkFit, WithoutASubjectItIsTodaysFit) {
    const Picture picture = Studio(48, 36, 3);
    const struct {
        std::vector<SampleRect> backdrop;
        FitOptions options;
    } cases[] = {
        {{{0, 0, 48, 36}}, {}},
        {{{0, 0, 12, 36}}, {0.0, 0}},
        {{{2, 3, 10, 10}}, {5.0, 9}},
        {{{-5, -5, 20, 100}}, {1.0, 4}},
        {{{0, 0, 12, 36}, {36, 0, 12, 36}}, {1.0, 4}},   // two, apart
        {{{0, 0, 20, 20}, {10, 10, 20, 20}}, {2.0, 3}},  // overlapping: each pixel once
    };
    for (const auto& c : cases) {
        SampleMarks marks{c.backdrop, {}};
        const MarkedKeyFit fit = FitKeyToMarks(picture.View(), marks, c.options);
        ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
        const SampleArea area(picture.width, picture.height, c.backdrop, {});
        const KeyFit today = TodaysFitOf(picture, area, c.options);
        EXPECT_EQ(fit.range, today.range);
        if (c.backdrop.size() == 1) {
            EXPECT_EQ(fit.range, FitKeyToSample(picture.View(), c.backdrop[0], c.options).range);
        }
        EXPECT_EQ(fit.backdropPixels, today.pixels);
        const Counts counts = CountByRule(picture, area, fit.range);
        EXPECT_EQ(fit.backdropKeyed, counts.backdropKeyed);
        EXPECT_EQ(fit.subjectPixels, 0u);
        EXPECT_EQ(fit.subjectKeyed, 0u);
        EXPECT_TRUE(fit.separable);
    }
}

struct PropertyCase {
    std::uint32_t seed;
    std::vector<SampleRect> backdrop;
    std::vector<SampleRect> subject;
    FitOptions options;
};

// Everything the method guarantees, counted pixel by pixel.
void ExpectGuarantees(const Picture& picture, const PropertyCase& c) {
    const SampleMarks marks{c.backdrop, c.subject};
    const MarkedKeyFit fit = FitKeyToMarks(picture.View(), marks, c.options);
    ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
    const SampleArea area(picture.width, picture.height, c.backdrop, c.subject);
    const Counts counts = CountByRule(picture, area, fit.range);
    EXPECT_EQ(fit.backdropPixels, counts.backdrop);
    EXPECT_EQ(fit.subjectPixels, counts.subject);
    EXPECT_EQ(fit.backdropKeyed, counts.backdropKeyed);
    EXPECT_EQ(fit.subjectKeyed, counts.subjectKeyed);
    const std::uint64_t allowed =
        counts.subject * static_cast<std::uint64_t>(std::llround(c.options.holesPercent * 100)) / 10000;
    EXPECT_LE(fit.subjectKeyed, allowed) << "over the holes' share";

    // Within today's fit, which is also where the search starts (its trimmed box).
    const Range today = TodaysFitOf(picture, area, c.options).range;
    FitOptions noMargin = c.options;
    noMargin.margin = 0;
    const Range trimmed = TodaysFitOf(picture, area, noMargin).range;
    const bool empty = KeysNothing(fit.searched);
    for (int face = 0; face < 6 && !empty; ++face) {
        const int inward = face % 2 == 0 ? Bound(fit.range, face) - Bound(today, face)
                                         : Bound(today, face) - Bound(fit.range, face);
        EXPECT_GE(inward, 0) << "face " << face << " beyond today's fit " << today << ": " << fit.range;
    }

    // The margin: the searched box widened, by at most the margin, keying no further subject pixel,
    // and stopped short only where one more value would.
    const Counts searched = CountByRule(picture, area, fit.searched);
    EXPECT_EQ(searched.subjectKeyed, fit.subjectKeyed) << "the margin keyed a further subject pixel";
    for (int face = 0; face < 6 && !empty; ++face) {
        const int widened = face % 2 == 0 ? Bound(fit.searched, face) - Bound(fit.range, face)
                                          : Bound(fit.range, face) - Bound(fit.searched, face);
        EXPECT_GE(widened, 0);
        EXPECT_LE(widened, c.options.margin);
        const int edge = Bound(fit.range, face);
        if (widened < c.options.margin && edge > 0 && edge < 255) {
            EXPECT_GT(CountByRule(picture, area, Moved(fit.range, face, 1)).subjectKeyed, fit.subjectKeyed)
                << "face " << face << " stopped short of its margin without a reason";
        }
    }

    // No face of the searched box moves outward within the trimmed box to key
    // more of the backdrop within the limit.
    for (int face = 0; face < 6 && !empty; ++face) {
        const int room = face % 2 == 0 ? Bound(fit.searched, face) - Bound(trimmed, face)
                                       : Bound(trimmed, face) - Bound(fit.searched, face);
        for (int d = 1; d <= room; ++d) {
            const Counts moved = CountByRule(picture, area, Moved(fit.searched, face, d));
            EXPECT_FALSE(moved.subjectKeyed <= allowed && moved.backdropKeyed > searched.backdropKeyed)
                << "face " << face << " could move out by " << d;
        }
    }

    // Separable: the smallest box around the backdrop's pixels within the
    // trimmed box keys at most the limit of the subject.
    Range hull{{256, 256, 256}, {-1, -1, -1}};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb rgb = picture.At(x, y);
            const YCbCr v = RgbToYCbCr(rgb.r, rgb.g, rgb.b);
            if (area.KindAt(x, y) == SampleArea::Kind::Backdrop && IsKeyedValue(trimmed, v)) {
                hull.bottom = YCbCr{std::min(hull.bottom.y, v.y), std::min(hull.bottom.cb, v.cb),
                                    std::min(hull.bottom.cr, v.cr)};
                hull.top = YCbCr{std::max(hull.top.y, v.y), std::max(hull.top.cb, v.cb),
                                 std::max(hull.top.cr, v.cr)};
            }
        }
    }
    EXPECT_EQ(fit.separable, KeysNothing(hull) || CountByRule(picture, area, hull).subjectKeyed <= allowed);
    if (fit.separable && !KeysNothing(hull)) {
        // Then every backdrop pixel within the trimmed box stays keyed.
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (area.KindAt(x, y) == SampleArea::Kind::Backdrop &&
                    IsKeyedColour(hull, picture.At(x, y))) {
                    EXPECT_TRUE(IsKeyedColour(fit.range, picture.At(x, y))) << x << ", " << y;
                }
            }
        }
    }
}

TEST(KeyMarkFit, KeepsItsGuaranteesByCount) {
    const PropertyCase cases[] = {
        {1, {{0, 0, 16, 36}}, {{17, 10, 14, 26}}, {}},
        {2, {{0, 0, 48, 36}}, {{17, 10, 14, 26}}, {}},  // all of it the backdrop, the subject within
        {3, {{0, 0, 16, 36}, {34, 0, 14, 36}}, {{17, 10, 14, 26}}, {1.0, 4, 0.0}},
        {4, {{0, 0, 16, 36}}, {{17, 10, 14, 26}, {20, 0, 4, 4}}, {0.0, 0, 5.0}},
        {5, {{0, 0, 48, 36}}, {{16, 9, 16, 27}}, {2.5, 12, 1.0}},
        {6, {{0, 0, 24, 36}}, {{16, 9, 16, 27}}, {0.0, 255, 0.0}},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed);
        ExpectGuarantees(Studio(48, 36, c.seed), c);
    }
}

TEST(KeyMarkFit, KeepsItsGuaranteesOnRandomMarks) {
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const Picture picture = Studio(24, 18, static_cast<std::uint32_t>(round));
        auto rect = [&random] {
            return SampleRect{static_cast<int>(random() % 24) - 2, static_cast<int>(random() % 18) - 2,
                              1 + static_cast<int>(random() % 16), 1 + static_cast<int>(random() % 12)};
        };
        PropertyCase c{static_cast<std::uint32_t>(round), {rect()}, {}, {}};
        if (random() % 2 == 0) {
            c.backdrop.push_back(rect());
        }
        const int subjects = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < subjects; ++i) {
            c.subject.push_back(rect());
        }
        c.options = FitOptions{static_cast<double>(random() % 500) / 100.0, static_cast<int>(random() % 12),
                               static_cast<double>(random() % 4) * (random() % 2 == 0 ? 0.5 : 5.0)};
        const MarkedKeyFit fit = FitKeyToMarks(picture.View(), SampleMarks{c.backdrop, c.subject}, c.options);
        if (fit.outcome == FitOutcome::BackdropWithinSubject || fit.outcome == FitOutcome::EmptySubject ||
            fit.outcome == FitOutcome::EmptySelection) {
            continue;  // a rectangle beside the picture, or a backdrop all within the subject
        }
        ExpectGuarantees(picture, c);
    }
}

TEST(KeyMarkFit, ASubjectLikeTheBackdropCannotBeSeparated) {
    // The right half repeats the left half pixel for pixel.
    Picture picture = Studio(40, 20, 9);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            picture.Set(20 + x, y, picture.At(x, y));
        }
    }
    for (double holes : {0.0, 0.1, 10.0}) {
        SCOPED_TRACE(::testing::Message() << "holes " << holes);
        const PropertyCase c{9, {{0, 0, 20, 20}}, {{20, 0, 20, 20}}, {1.0, 4, holes}};
        const MarkedKeyFit fit = FitKeyToMarks(picture.View(), SampleMarks{c.backdrop, c.subject}, c.options);
        ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
        EXPECT_FALSE(fit.separable);
        // The backdrop keyed is then about the subject keyed: no box tells them apart.
        EXPECT_LE(fit.subjectKeyed, 400 * static_cast<std::uint64_t>(holes * 100) / 10000);
        ExpectGuarantees(picture, c);
    }
    // Without the holes: nothing can be keyed at all, and the range says so.
    const MarkedKeyFit none = FitKeyToMarks(picture.View(), SampleMarks{{{0, 0, 20, 20}}, {{20, 0, 20, 20}}},
                                            FitOptions{1.0, 4, 0.0});
    EXPECT_EQ(none.subjectKeyed, 0u);
    EXPECT_EQ(none.backdropKeyed, 0u);
}

TEST(KeyMarkFit, ASubjectApartFromTheBackdropChangesNothing) {
    const Picture picture = Studio(48, 36, 4);
    // The subject's pixels are none near the backdrop here: its top right corner, backdrop only.
    SampleMarks marks{{{0, 0, 16, 36}}, {{40, 0, 8, 8}}};
    Picture red = picture;
    for (int y = 0; y < 8; ++y) {
        for (int x = 40; x < 48; ++x) {
            red.Set(x, y, Rgb{220, 20, 30});
        }
    }
    const MarkedKeyFit fit = FitKeyToMarks(red.View(), marks);
    EXPECT_EQ(fit.range, FitKeyToSample(red.View(), marks.backdrop[0]).range);
    EXPECT_TRUE(fit.separable);
    EXPECT_EQ(fit.subjectKeyed, 0u);
    EXPECT_EQ(fit.subjectPixels, 64u);
}

// The same numbers on every architecture the tests run on (x64 natively and
// under Wine, x86 under Wine): whole numbers decide, after the conversion.
TEST(KeyMarkFit, GivesTheSameRangeEverywhere) {
    const struct {
        std::uint32_t seed;
        SampleMarks marks;
        FitOptions options;
        Range range;
        std::uint64_t backdropKeyed;
        std::uint64_t subjectKeyed;
        bool separable;
    } cases[] = {
        {1, {{{0, 0, 16, 36}}, {{17, 10, 14, 26}}}, {}, {{95, 99, 80}, {127, 110, 92}}, 576, 0, true},
        {2, {{{0, 0, 48, 36}}, {{17, 10, 14, 26}}}, {}, {{97, 96, 63}, {165, 107, 101}}, 1266, 0, false},
        {5,
         {{{0, 0, 48, 36}}, {{16, 9, 16, 27}}},
         {2.5, 12, 1.0},
         {{88, 93, 63}, {169, 99, 102}},
         603,
         4,
         false},
        {3, {{{0, 0, 16, 36}, {34, 0, 14, 36}}, {}}, {0.0, 0}, {{98, 95, 67}, {162, 106, 91}}, 1080, 0, true},
    };
    for (const auto& c : cases) {
        const MarkedKeyFit fit = FitKeyToMarks(Studio(48, 36, c.seed).View(), c.marks, c.options);
        EXPECT_EQ(fit.range, c.range) << "seed " << c.seed;
        EXPECT_EQ(fit.backdropKeyed, c.backdropKeyed) << "seed " << c.seed;
        EXPECT_EQ(fit.subjectKeyed, c.subjectKeyed) << "seed " << c.seed;
        EXPECT_EQ(fit.separable, c.separable) << "seed " << c.seed;
    }
}

TEST(KeyMarkFit, MarksOrOptionsThatCannotBeUsedFitNothing) {
    const Picture picture = Studio(8, 6, 1);
    const struct {
        const char* name;
        SampleMarks marks;
        FitOptions options;
        FitOutcome outcome;
    } cases[] = {
        {"no backdrop", {{}, {{0, 0, 2, 2}}}, {}, FitOutcome::EmptySelection},
        {"a backdrop beside the picture", {{{8, 0, 2, 2}}, {}}, {}, FitOutcome::EmptySelection},
        {"a subject beside the picture", {{{0, 0, 2, 2}}, {{0, 6, 2, 2}}}, {}, FitOutcome::EmptySubject},
        {"a subject of no size", {{{0, 0, 2, 2}}, {{3, 3, 0, 2}}}, {}, FitOutcome::EmptySubject},
        {"the backdrop within the subject",
         {{{1, 1, 2, 2}}, {{0, 0, 4, 4}}},
         {},
         FitOutcome::BackdropWithinSubject},
        {"holes below 0", {{{0, 0, 2, 2}}, {{4, 4, 2, 2}}}, {1.0, 4, -0.01}, FitOutcome::HolesOutOfRange},
        {"holes above 100", {{{0, 0, 2, 2}}, {{4, 4, 2, 2}}}, {1.0, 4, 100.01}, FitOutcome::HolesOutOfRange},
        {"holes not a number",
         {{{0, 0, 2, 2}}, {{4, 4, 2, 2}}},
         {1.0, 4, std::nan("")},
         FitOutcome::HolesOutOfRange},
        {"a trim of 50", {{{0, 0, 2, 2}}, {}}, {50.0, 4}, FitOutcome::TrimOutOfRange},
        {"a margin of 256", {{{0, 0, 2, 2}}, {}}, {1.0, 256}, FitOutcome::MarginOutOfRange},
        {"far corners", {{{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}, {}}, {}, FitOutcome::EmptySelection},
    };
    for (const auto& c : cases) {
        const MarkedKeyFit fit = FitKeyToMarks(picture.View(), c.marks, c.options);
        EXPECT_EQ(fit.outcome, c.outcome) << c.name;
        EXPECT_EQ(fit.range, Range{}) << c.name;
        EXPECT_FALSE(FitOutcomeText(c.outcome).empty()) << c.name;
    }
    EXPECT_EQ(FitKeyToMarks(BgraPixels{}, SampleMarks{{{0, 0, 2, 2}}, {}}).outcome,
              FitOutcome::EmptySelection);
    const MarkedKeyFit all =
        FitKeyToMarks(picture.View(), SampleMarks{{{0, 0, 4, 6}}, {{4, 0, 4, 6}}}, {1.0, 4, 100.0});
    EXPECT_EQ(all.outcome, FitOutcome::Fitted);
}

}  // namespace
}  // namespace settings
