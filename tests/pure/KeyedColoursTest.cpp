// The key rule, and the fast keyed set against it: colour for colour over all
// 2^24 colours, for ranges chosen to reach every branch of the search.
#include "settings/key/KeyedColours.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/key/KeyPlane.h"
#include "settings/key/KeyRule.h"
#include "settings/key/KeyShare.h"
#include "settings/key/NamedColours.h"

namespace settings {
namespace {

using Range = settings::ChromaKeyBounds;

// A row gives its colour as RGB but its range as YCbCr, so what is compared is the converted
// colour. `why` is printed through SCOPED_TRACE and names the row that failed.
struct RuleCase {
    const char* why;
    Range range;
    settings::Rgb colour;
    bool keyed;
};

// (100, 150, 200) converts to YCbCr (139, 155, 104).
const RuleCase kRuleCases[] = {
    {"a range of one value keys the colour of that value",
     {{139, 155, 104}, {139, 155, 104}},
     {100, 150, 200},
     true},
    {"Bottom is included", {{139, 155, 104}, {255, 255, 255}}, {100, 150, 200}, true},
    {"Top is included", {{0, 0, 0}, {139, 155, 104}}, {100, 150, 200}, true},
    {"Y one above Top", {{0, 0, 0}, {138, 255, 255}}, {100, 150, 200}, false},
    {"Cb one below Bottom", {{0, 156, 0}, {255, 255, 255}}, {100, 150, 200}, false},
    {"Cr one above Top", {{0, 0, 0}, {255, 255, 103}}, {100, 150, 200}, false},
    {"Bottom above Top in Cr alone keys nothing", {{0, 0, 105}, {255, 255, 103}}, {100, 150, 200}, false},
    {"the whole byte range keys everything", {{0, 0, 0}, {255, 255, 255}}, {0, 255, 0}, true},
    {"values are compared after the clamp: green's Cr is 26, not below 16",
     {{0, 0, 26}, {255, 255, 26}},
     {0, 255, 0},
     true},
};

TEST(KeyRule, KeysWhenEachComponentIsWithinBottomAndTop) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsKeyedColour(c.range, c.colour), c.keyed);
        // The same expectation is put to the plain rule and to the fast set, so a failure on one
        // of the two lines alone tells which of them has drifted.
        EXPECT_EQ(KeyedColours(c.range).IsKeyed(c.colour.r, c.colour.g, c.colour.b), c.keyed);
    }
}

// Two components stay wide open while the third is inverted, so an empty result can only come from
// that one. KeysNothing has to notice it in Y, Cb and Cr alike.
TEST(KeyRule, BottomAboveTopInAnyComponentKeysNothing) {
    const Range open{{0, 0, 0}, {255, 255, 255}};
    EXPECT_FALSE(KeysNothing(open));
    for (int component = 0; component < 3; ++component) {
        Range range = open;
        // Pointers into this round's copy let the loop number choose the component: round 1 sets
        // Cb's Bottom to 130 and its Top to 129, and the next round starts from the open range
        // again.
        int* bottom[] = {&range.bottom.y, &range.bottom.cb, &range.bottom.cr};
        int* top[] = {&range.top.y, &range.top.cb, &range.top.cr};
        *bottom[component] = 130;
        *top[component] = 129;
        SCOPED_TRACE(component);
        EXPECT_TRUE(KeysNothing(range));
        // The two probes sit on the crossed bounds. 129 satisfies Top but is below Bottom, 130
        // satisfies Bottom but is above Top. Code that swapped crossed bounds into order would key
        // both.
        EXPECT_FALSE(IsKeyedValue(range, {129, 129, 129}));
        EXPECT_FALSE(IsKeyedValue(range, {130, 130, 130}));
        EXPECT_EQ(KeyedColours(range).Count(), 0u);
    }
}

// The rows are also addressed by position, as fast[0], fast[1] and fast[6] to fast[8] in the
// counts below. A new row belongs at the end, or those indexes must move with it.
struct RangeCase {
    const char* why;
    Range range;
};

// Each end of each component's search: inside the values' span, at its ends
// (16, 235, 240), beyond them and beyond the bytes.
const RangeCase kRanges[] = {
    {"a green screen", {{40, 16, 16}, {200, 110, 110}}},
    {"black only", {{16, 124, 124}, {20, 132, 132}}},
    {"one value", {{126, 128, 128}, {126, 128, 128}}},
    {"a thin slice of each", {{90, 150, 100}, {91, 151, 101}}},
    {"wide Y, narrow Cb and Cr off centre", {{16, 60, 180}, {235, 70, 190}}},
    {"the ends of the values' span", {{235, 16, 240}, {235, 16, 240}}},
    {"the page's initial all-zero range, below the span", {{0, 0, 0}, {0, 0, 0}}},
    {"past the span", {{236, 241, 241}, {255, 255, 255}}},
    {"everything, with bounds beyond the bytes", {{INT_MIN, -5, -300}, {INT_MAX, 300, 256}}},
};

// Both ends belong to the interval, so 0 to 255 is 256 blues. First above last means empty;
// without the test, an empty interval of 255 to 0 would wrap to a huge unsigned length.
std::uint32_t Length(BlueInterval blues) {
    return blues.first <= blues.last ? static_cast<std::uint32_t>(blues.last - blues.first + 1) : 0;
}

// The proof: every colour, for every tabled range, keyed by the fast set
// exactly when RgbToYCbCr and the box test key it; and the count is the sum
// of what was checked.
TEST(KeyedColours, EqualsTheRuleForAllColours) {
    // Filled in table order, so fast[i] is the set for kRanges[i] throughout the test.
    std::vector<KeyedColours> fast;
    for (const RangeCase& c : kRanges) {
        fast.emplace_back(c.range);
    }
    // Holds the converted values of the 256 blues for the current red and green. They are worked
    // out once and shared by the nine ranges, which keeps the sweep at 2^24 conversions rather
    // than nine times as many.
    std::array<settings::YCbCr, 256> values;
    // Red is the high byte and green the low one: index 51210 is 200 * 256 + 10, so red 200 and
    // green 10.
    for (int index = 0; index < 65536; ++index) {
        const int r = index >> 8;
        const int g = index & 0xFF;
        for (int b = 0; b < 256; ++b) {
            values[static_cast<std::size_t>(b)] = settings::RgbToYCbCr(r, g, b);
        }
        for (std::size_t i = 0; i < std::size(kRanges); ++i) {
            const BlueInterval blues = fast[i].Blues(r, g);
            for (int b = 0; b < 256; ++b) {
                const bool keyed = IsKeyedValue(kRanges[i].range, values[static_cast<std::size_t>(b)]);
                // The fast set keeps a single run of blues for each red and green, so the
                // comparison also shows that the rule never leaves a gap within a run. An empty
                // run, first above last, matches no b. A colour keyed wrongly and one missed both
                // fail here.
                if (keyed != (b >= blues.first && b <= blues.last)) {
                    ADD_FAILURE() << kRanges[i].why << ": RGB(" << r << ", " << g << ", " << b << ") is "
                                  << (keyed ? "keyed" : "not keyed") << " by the rule";
                    // Stops at the first mismatch, since one wrong bound could otherwise report
                    // millions of colours. The counts below are then not checked.
                    return;
                }
            }
        }
    }
    // Count() is a figure of its own beside the intervals, so it is checked against their lengths.
    // The largest sum, 2^24, fits in 32 bits.
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        std::uint32_t sum = 0;
        for (BlueInterval blues : fast[i].Intervals()) {
            sum += Length(blues);
        }
        EXPECT_EQ(fast[i].Count(), sum) << kRanges[i].why;
    }
    // Fixed numbers catch what the sweep cannot: a change to the conversion that moves the rule
    // and the fast set together.
    EXPECT_EQ(fast[0].Count(), 2377576u);  // the green screen: "Keys 14.17 % of all colours"
    EXPECT_EQ(fast[1].Count(), 925u);
    EXPECT_EQ(fast[6].Count(), 0u);
    EXPECT_EQ(fast[7].Count(), 0u);
    EXPECT_EQ(fast[8].Count(), kAllColours);
}

TEST(KeyedColours, ARangeSetAfterOthersIsTheSetMadeForIt) {
    // A trackbar's drag: one bound at a time, and back; then all at once, and nothing.
    const Range ranges[] = {
        {{40, 16, 16}, {200, 110, 110}},  {{40, 16, 16}, {190, 110, 110}},
        {{40, 16, 16}, {200, 110, 110}},  {{41, 16, 16}, {200, 110, 110}},
        {{41, 20, 16}, {200, 110, 109}},  {{0, 0, 0}, {255, 255, 255}},
        {{200, 0, 0}, {100, 255, 255}},   {{-5, 300, 16}, {INT_MAX, 110, INT_MIN}},
        {{16, 128, 128}, {16, 128, 128}},
    };
    // One object lives through the whole list, so anything SetRange leaves over from an earlier
    // range shows up against the freshly made set. The first round sets the range it already has.
    KeyedColours moved(ranges[0]);
    for (const Range& range : ranges) {
        SCOPED_TRACE(::testing::Message()
                     << range.bottom.y << " " << range.bottom.cb << " " << range.bottom.cr << " to "
                     << range.top.y << " " << range.top.cb << " " << range.top.cr);
        moved.SetRange(range);
        const KeyedColours made(range);
        EXPECT_EQ(moved.Count(), made.Count());
        // The range comes back as it was given, even with crossed bounds or ones beyond the bytes,
        // such as -5 and INT_MAX.
        EXPECT_TRUE(moved.Range() == range);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < made.Intervals().size(); ++i) {
            const BlueInterval a = moved.Intervals()[i];
            const BlueInterval b = made.Intervals()[i];
            // Two empty intervals count as equal whatever their ends are, because an empty one has
            // no single form. Others must match at both ends.
            const bool same =
                (a.first > a.last && b.first > b.last) || (a.first == b.first && a.last == b.last);
            differ += same ? 0 : 1;
        }
        // The differences are counted and checked once, so a broken update gives one message
        // instead of up to 65536.
        EXPECT_EQ(differ, 0u);
    }
}

TEST(KeyedColours, IntervalsAreIndexedByRedThenGreen) {
    // Exactly the values of RGB(200, 10, 50), which are (62, 126, 210).
    const KeyedColours keyed(Range{{62, 126, 210}, {62, 126, 210}});
    // Only containment is asked for, since neighbouring blues may round to the same YCbCr values
    // and share the interval.
    const BlueInterval blues = keyed.Intervals()[200 * 256 + 10];
    EXPECT_LE(blues.first, 50);
    EXPECT_GE(blues.last, 50);
    EXPECT_EQ(keyed.Blues(200, 10).first, blues.first);
    EXPECT_EQ(keyed.Blues(200, 10).last, blues.last);
    EXPECT_TRUE(keyed.IsKeyed(200, 10, 50));
    // Red 10 with green 200 has no blue of these values, so its interval is empty. An index with
    // red and green exchanged would fail here.
    const BlueInterval swapped = keyed.Intervals()[10 * 256 + 200];
    EXPECT_GT(swapped.first, swapped.last);
}

// `number` is compared for exact equality, so it must be the rounded value: 33.33 for 1 of 3. In
// the "under" and "over" rows it holds the limit that the text names.
struct ShareCase {
    std::uint64_t part;
    std::uint64_t whole;
    const char* text;
    double number;  // the same for JSON
};

const ShareCase kShares[] = {
    {0, 100, "0 %", 0},
    {100, 100, "100 %", 100},
    {1, 3, "33.33 %", 33.33},
    {2, 3, "66.67 %", 66.67},
    {1, 8, "12.50 %", 12.5},
    {1, 1000, "0.10 %", 0.1},
    {1, 20000, "0.01 %", 0.01},  // half a hundredth rounds up
    {1, 20001, "under 0.01 %", 0.01},
    {19999, 20000, "over 99.99 %", 99.99},
    {387547, kAllColours, "2.31 %", 2.31},
    {5, 0, "0 %", 0},
};

TEST(KeyShare, TwoDecimalsThatNeverHideAKeyedOrUnkeyedColour) {
    for (const ShareCase& c : kShares) {
        // Plain rounding would turn 1 of 20001 into 0.00 % and 19999 of 20000 into 100.00 %; the
        // words "under" and "over" keep them apart from none and all. A whole of 0 gives 0 %, not
        // a division by zero.
        EXPECT_EQ(PercentText(c.part, c.whole), c.text) << c.part << " of " << c.whole;
        // Exactly the double that the two decimals' text reads as.
        EXPECT_EQ(PercentNumber(c.part, c.whole), c.number) << c.part << " of " << c.whole;
    }
    EXPECT_EQ(ColourShareText(0), "Keys no colour");
    EXPECT_EQ(ColourShareText(kAllColours), "Keys all colours");
    EXPECT_EQ(ColourShareText(1), "Keys under 0.01 % of all colours");
    EXPECT_EQ(ColourShareText(387547), "Keys 2.31 % of all colours");
    // Y from 16 to 235 and Cb and Cr from 16 to 240 is all the conversion gives, so this range
    // counts as all colours although it is narrower than the bytes.
    EXPECT_EQ(ColourShareText(KeyedColours(Range{{16, 16, 16}, {235, 240, 240}}).Count()),
              "Keys all colours");
    EXPECT_EQ(PictureShareText(0, 12), "Keys none of the picture's pixels");
    EXPECT_EQ(PictureShareText(3, 12), "Keys 25.00 % of the picture's pixels");
    EXPECT_EQ(PictureShareText(12, 12), "Keys all of the picture's pixels");
}

// Row 0 of a keyed plane is Cr 0, so Cb 60, Cr 180 is at 180 * 256 + 60 = 46140. The picture of
// the plane has Cr 255 at its top instead, so the two must not share an index.
std::size_t Cell(int cb, int cr) {
    return static_cast<std::size_t>(cr * kPlaneSide + cb);
}

TEST(KeyPlane, ByValueIsTheBoxAtAYWithinTheRange) {
    const KeyedColours keyed(Range{{100, 60, 180}, {150, 70, 200}});
    const std::vector<std::uint8_t> plane = KeyedPlane(keyed, 120, PlaneCells::ByValue);
    ASSERT_EQ(plane.size(), 65536u);
    for (int cr = 0; cr < 256; ++cr) {
        for (int cb = 0; cb < 256; ++cb) {
            const bool inBox = cb >= 60 && cb <= 70 && cr >= 180 && cr <= 200;
            ASSERT_EQ(plane[Cell(cb, cr)], inBox ? 1 : 0) << "Cb " << cb << ", Cr " << cr;
        }
    }
    // One below Bottom's Y and one above Top's: the plane is then empty even where Cb and Cr lie
    // in the box.
    for (int y : {99, 151}) {
        const std::vector<std::uint8_t> outside = KeyedPlane(keyed, y, PlaneCells::ByValue);
        EXPECT_EQ(std::count(outside.begin(), outside.end(), 1), 0) << "Y " << y;
    }
}

TEST(KeyPlane, ByPaintedColourIsWhatThePaintedColourGets) {
    const Range range{{40, 16, 16}, {200, 110, 110}};
    const KeyedColours keyed(range);
    // 16 and 235 lie outside the range's Y of 40 to 200, 100 and 173 within it. Here the cell's
    // own Y does not decide; the Y of the painted colour does.
    for (int y : {16, 100, 173, 235}) {
        const std::vector<std::uint8_t> plane = KeyedPlane(keyed, y, PlaneCells::ByPaintedColour);
        for (int cr = 0; cr < 256; ++cr) {
            for (int cb = 0; cb < 256; ++cb) {
                const settings::Rgb painted = settings::YCbCrToRgb(y, cb, cr);
                ASSERT_EQ(plane[Cell(cb, cr)], IsKeyedColour(range, painted) ? 1 : 0)
                    << "Y " << y << ", Cb " << cb << ", Cr " << cr;
            }
        }
    }
    // Where no RGB colour has the cell's values the two differ: the cell
    // Y 100, Cb 0, Cr 0 lies below the box, but it is painted (0, 193, 0),
    // whose own values (135, 63, 51) lie within it.
    const std::size_t corner = Cell(0, 0);
    EXPECT_EQ(settings::YCbCrToRgb(100, 0, 0), (settings::Rgb{0, 193, 0}));
    EXPECT_EQ(KeyedPlane(keyed, 100, PlaneCells::ByValue)[corner], 0);
    EXPECT_EQ(KeyedPlane(keyed, 100, PlaneCells::ByPaintedColour)[corner], 1);
}

TEST(NamedColours, AKeyForBlackAlsoTakesBlue) {
    // Cb and Cr are left open, so Y from 16 to 35 decides alone. Blue is dark enough in Y to fall
    // in with black, while red, at 63, is not.
    const std::vector<NamedColourKey> keys = KeyNamedColours(Range{{16, 16, 16}, {35, 240, 240}});
    ASSERT_EQ(keys.size(), NamedColours().size());
    std::vector<std::string> keyed;
    for (const NamedColourKey& key : keys) {
        if (key.keyed) {
            keyed.emplace_back(key.colour.name);
        }
    }
    EXPECT_EQ(keyed, (std::vector<std::string>{"Blue 100 %", "Blue 75 %", "Black"}));
}

TEST(NamedColours, TheRowAndTheTargetsHoldTheBarColours) {
    // The pointer returned leads into the list the span views, not to a copy, so that list must
    // outlive the call. A name that is not there gives null.
    const auto find = [](std::span<const NamedColour> list, std::string_view name) -> const NamedColour* {
        for (const NamedColour& colour : list) {
            if (colour.name == name) {
                return &colour;
            }
        }
        return nullptr;
    };
    ASSERT_EQ(NamedColours().size(), 15u);
    ASSERT_EQ(ColourBarTargets().size(), 6u);
    for (const NamedColour& target : ColourBarTargets()) {
        const NamedColour* inRow = find(NamedColours(), target.name);
        ASSERT_NE(inRow, nullptr) << target.name;
        EXPECT_EQ(inRow->rgb, target.rgb) << target.name;
    }
    EXPECT_EQ(find(NamedColours(), "Magenta 75 %")->rgb, (settings::Rgb{191, 0, 191}));
    EXPECT_EQ(find(NamedColours(), "Grey")->rgb, (settings::Rgb{128, 128, 128}));
    // Green at 100 % is keyed by a range around its own values, not at 75 %.
    const std::vector<NamedColourKey> keys = KeyNamedColours(Range{{170, 40, 24}, {176, 44, 28}});
    for (const NamedColourKey& key : keys) {
        // Checks both directions in one line: the green of 100 %, at (173, 42, 26), must be keyed,
        // and the other fourteen colours must not be.
        EXPECT_EQ(key.keyed, key.colour.name == "Green 100 %") << key.colour.name;
    }
}

}  // namespace
}  // namespace settings
