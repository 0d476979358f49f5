// The key preview's pictures: the plane's cells and orientation, keyed cells
// and pixels as a checkerboard, and the mapping between a view and the
// picture it shows, which a dragged selection goes through.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "settings/key/ColourTally.h"
#include "settings/key/KeyPicture.h"

#include "settings/key/KeyPictureView.h"
#include "settings/key/KeyPlaneImage.h"

namespace settings {
namespace {

std::uint32_t At(const std::vector<std::uint32_t>& plane, int cb, int cr) {
    return plane[static_cast<std::size_t>(PlaneRowOfCr(cr)) * kPlaneSide + cb];
}

bool IsChecker(std::uint32_t pixel) {
    return pixel == kCheckerLight || pixel == kCheckerDark;
}

TEST(KeyPlaneImage, EachCellIsItsColourWithCbRightwardsAndCrUpwards) {
    const std::vector<std::uint32_t> plane = PlaneColours(81);
    ASSERT_EQ(plane.size(), 65536u);
    EXPECT_EQ(At(plane, 90, 240), 0xFF1800u);              // (81, 90, 240) is (255, 24, 0)
    EXPECT_EQ(plane[0], PixelOf(YCbCrToRgb(81, 0, 255)));  // top left: Cb 0, Cr 255
    EXPECT_EQ(plane[255], PixelOf(YCbCrToRgb(81, 255, 255)));
    EXPECT_EQ(plane[255 * 256], PixelOf(YCbCrToRgb(81, 0, 0)));  // bottom left
    EXPECT_EQ(At(PlaneColours(235), 128, 128), 0xFFFFFFu);
    EXPECT_EQ(At(PlaneColours(16), 128, 128), 0x000000u);
}

TEST(KeyPlaneImage, KeyedCellsShowTheCheckerboardAndTheOthersTheirColour) {
    const std::vector<std::uint32_t> colours = PlaneColours(128);
    const ChromaKeyBounds range{{100, 20, 30}, {150, 99, 60}};
    const std::vector<std::uint8_t> keyed = KeyedPlane(KeyedColours(range), 128, PlaneCells::ByValue);
    std::vector<std::uint32_t> picture(3, 7);
    ShowKeyedCells(colours, keyed, 8, picture);
    ASSERT_EQ(picture.size(), 65536u);
    int light = 0;
    int dark = 0;
    for (int cr = 0; cr < 256; ++cr) {
        for (int cb = 0; cb < 256; ++cb) {
            const bool inBox = cb >= 20 && cb <= 99 && cr >= 30 && cr <= 60;
            const std::uint32_t pixel = At(picture, cb, cr);
            if (inBox) {
                ASSERT_TRUE(IsChecker(pixel)) << cb << ", " << cr;
                light += pixel == kCheckerLight ? 1 : 0;
                dark += pixel == kCheckerDark ? 1 : 0;
            } else {
                ASSERT_EQ(pixel, At(colours, cb, cr)) << cb << ", " << cr;
            }
        }
    }
    EXPECT_GT(light, 1000);  // a board, not one grey
    EXPECT_GT(dark, 1000);
    // Squares of 8 cells: the colour changes every 8 cells along a row.
    EXPECT_EQ(CheckerColour(0, 0, 8), CheckerColour(7, 7, 8));
    EXPECT_NE(CheckerColour(7, 0, 8), CheckerColour(8, 0, 8));
    EXPECT_NE(CheckerColour(0, 7, 8), CheckerColour(0, 8, 8));
    EXPECT_EQ(CheckerColour(3, 5, 0), CheckerColour(3, 5, 1));  // no division by zero

    // Buffers that are not a plane change nothing and cost no crash.
    std::vector<std::uint32_t> other;
    ShowKeyedCells(std::span<const std::uint32_t>(colours).first(100), keyed, 8, other);
    ShowKeyedCells(colours, std::span<const std::uint8_t>(keyed).first(5), 8, other);
}

TEST(KeyPlaneImage, AtAnySizeEachPixelShowsTheCellWhoseEdgesHoldIt) {
    std::vector<std::uint32_t> plane(65536);
    for (std::size_t i = 0; i < plane.size(); ++i) {
        plane[i] = static_cast<std::uint32_t>(i);  // each cell its own value: row * 256 + column
    }
    for (int side : {1, 100, 255, 256, 257, 260, 384, 387, 512, 515}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(PlaneEdge(0, side), 0);
        EXPECT_EQ(PlaneEdge(256, side), side);
        for (int offset = 0; offset < side; ++offset) {
            const int cell = PlaneCellAt(offset, side);
            ASSERT_GE(offset, PlaneEdge(cell, side)) << offset;
            ASSERT_LT(offset, PlaneEdge(cell + 1, side)) << offset;
        }
        std::vector<std::uint32_t> scaled;
        ScalePlane(plane, side, scaled);
        ASSERT_EQ(scaled.size(), static_cast<std::size_t>(side) * side);
        for (int y = 0; y < side; y += 7) {
            for (int x = 0; x < side; x += 5) {
                ASSERT_EQ(scaled[static_cast<std::size_t>(y) * side + x],
                          static_cast<std::uint32_t>(PlaneCellAt(y, side) * 256 + PlaneCellAt(x, side)));
            }
        }
    }
    // From a side of 256 on, every cell has pixels of its own.
    for (int side : {256, 257, 511, 512}) {
        for (int cell = 0; cell < 256; ++cell) {
            ASSERT_LT(PlaneEdge(cell, side), PlaneEdge(cell + 1, side)) << side << ", " << cell;
        }
    }
}

TEST(KeyPictureView, APictureIsScaledToFitCentredWithItsProportions) {
    const struct {
        int pw, ph, vw, vh;
        ViewPlacement place;
    } cases[] = {
        {4, 2, 330, 225, {0, 30, 330, 165}},          // enlarged, the width decides
        {100, 100, 300, 200, {50, 0, 200, 200}},      // the height decides
        {4000, 3000, 400, 300, {0, 0, 400, 300}},     // reduced, exactly the view's shape
        {100'000'000, 1, 300, 200, {0, 99, 300, 1}},  // never thinner than a pixel
        {1, 100'000'000, 300, 200, {149, 0, 1, 200}},
        {0, 10, 300, 200, {}},
        {10, 10, 0, 200, {}},
        {-5, 10, 300, 200, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pw << " x " << c.ph << " in " << c.vw << " x " << c.vh);
        const ViewPlacement place = PlacePicture(c.pw, c.ph, c.vw, c.vh);
        EXPECT_EQ(place.x, c.place.x);
        EXPECT_EQ(place.y, c.place.y);
        EXPECT_EQ(place.width, c.place.width);
        EXPECT_EQ(place.height, c.place.height);
    }
}

TEST(KeyPictureView, ViewPointsAndPicturePixelsMapBothWays) {
    // Enlarged: every pixel's middle in the view is that pixel again.
    for (int pw : {1, 3, 4, 7, 99}) {
        const ViewPlacement place = PlacePicture(pw, 5, 330, 225);
        for (int column = 0; column < pw; ++column) {
            const int middle = (ViewXOfColumn(place, pw, column) + ViewXOfColumn(place, pw, column + 1)) / 2;
            ASSERT_EQ(PictureColumnAt(place, pw, middle), column) << pw;
        }
        EXPECT_EQ(ViewXOfColumn(place, pw, 0), place.x);
        EXPECT_EQ(ViewXOfColumn(place, pw, pw), place.x + place.width);
    }
    // A drag that leaves the view stays on the picture's edge pixels.
    const ViewPlacement place = PlacePicture(4, 2, 330, 225);
    EXPECT_EQ(PictureColumnAt(place, 4, -1000), 0);
    EXPECT_EQ(PictureColumnAt(place, 4, 5000), 3);
    EXPECT_EQ(PictureRowAt(place, 2, 29), 0);
    EXPECT_EQ(PictureRowAt(place, 2, 30 + 165), 1);
    // Without overflow for the widest picture there can be.
    const ViewPlacement wide = PlacePicture(100'000'000, 1, 1000, 10);
    EXPECT_EQ(PictureColumnAt(wide, 100'000'000, 999), 99'900'000);
    EXPECT_EQ(ViewXOfColumn(wide, 100'000'000, 99'900'000), 999);

    const SampleRect down = SelectionBetween(1, 0, 2, 1);
    const SampleRect up = SelectionBetween(2, 1, 1, 0);
    for (const SampleRect& rect : {down, up}) {
        EXPECT_EQ(rect.x, 1);
        EXPECT_EQ(rect.y, 0);
        EXPECT_EQ(rect.width, 2);
        EXPECT_EQ(rect.height, 2);
    }
    const SampleRect one = SelectionBetween(3, 1, 3, 1);
    EXPECT_EQ(one.width, 1);
    EXPECT_EQ(one.height, 1);
}

TEST(KeyPictureView, KeyedPixelsShowTheCheckerboardInThePicturesPlace) {
    // Red and green side by side, shown in a 4 x 4 view: 4 x 2 in the middle rows.
    const std::uint8_t pixels[] = {0, 0, 255, 255, 0, 255, 0, 255};
    const BgraPixels picture{pixels, 2, 1, 8};
    const ChromaKeyBounds greenOnly{{173, 42, 26}, {173, 42, 26}};
    const ViewPlacement place = PlacePicture(2, 1, 4, 4);
    ASSERT_EQ(place.y, 1);
    ASSERT_EQ(place.height, 2);
    std::vector<std::uint32_t> view;
    PaintKeyedView(KeyedColours(greenOnly), picture, place, 4, 4, 1, 0x123456, view);
    ASSERT_EQ(view.size(), 16u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t pixel = view[static_cast<std::size_t>(y) * 4 + x];
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            if (y == 0 || y == 3) {
                EXPECT_EQ(pixel, 0x123456u);
            } else if (x < 2) {
                EXPECT_EQ(pixel, 0xFF0000u);
            } else {
                EXPECT_EQ(pixel, CheckerColour(x, y, 1));
            }
        }
    }
    // No picture: the background alone.
    PaintKeyedView(KeyedColours(greenOnly), BgraPixels{}, place, 3, 2, 1, 0x123456, view);
    EXPECT_EQ(view, std::vector<std::uint32_t>(6, 0x123456));
}

TEST(KeyPictureView, TheHolesAndTheUnkeyedBackdropAreStriped) {
    // Green, red / green, red: the left column the backdrop, the right the subject.
    const std::uint8_t pixels[] = {0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    const BgraPixels picture{pixels, 2, 2, 8};
    const std::vector<SampleRect> backdrop{{0, 0, 1, 2}};
    const std::vector<SampleRect> subject{{1, 0, 1, 2}};
    const SampleArea marks(2, 2, backdrop, subject);
    const ViewPlacement place = PlacePicture(2, 2, 6, 6);  // each pixel 3 x 3 view pixels
    // As a fit should key them, neither kind is striped; the other way round,
    // the backdrop is left and the subject holed.
    const ChromaKeyBounds greenOnly{{173, 42, 26}, {173, 42, 26}};
    const ChromaKeyBounds redOnly{{63, 102, 240}, {63, 102, 240}};
    struct Case {
        ChromaKeyBounds range;
        bool keysTheBackdrop;
    };
    const Case cases[] = {{greenOnly, true}, {redOnly, false}};
    for (const Case& c : cases) {
        std::vector<std::uint32_t> view;
        PaintKeyedView(KeyedColours(c.range), picture, place, 6, 6, 2, 0x123456, view, &marks, 1);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                SCOPED_TRACE(::testing::Message() << x << ", " << y);
                const std::uint32_t pixel = view[static_cast<std::size_t>(y) * 6 + x];
                const bool left = x < 3;
                const bool keyed = left == c.keysTheBackdrop;
                const std::uint32_t plain = keyed ? CheckerColour(x, y, 2) : (left ? 0x00FF00u : 0xFF0000u);
                const bool striped = (keyed != left) && OnStripe(x, y, 1);
                EXPECT_EQ(pixel, striped ? (left ? kUnkeyedColour : kHoleColour) : plain);
            }
        }
    }
}

TEST(ColourTally, CountsWhatThePixelCountCounts) {
    std::mt19937 random(5);
    const int width = 37;
    const int height = 23;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Few reds and greens, so that many pixels share an interval, and any blue.
        pixels[i] = static_cast<std::uint8_t>(i % 4 == 0   ? random() % 256
                                              : i % 4 == 3 ? 7
                                                           : 100 + random() % 40);
    }
    const BgraPixels picture{pixels.data(), width, height, static_cast<std::size_t>(width) * 4};
    const ColourTally all = ColourTally::OfPicture(picture);
    EXPECT_EQ(all.Pixels(), static_cast<std::uint64_t>(width) * height);
    const std::vector<SampleRect> backdrop{{0, 0, 20, 23}, {30, 5, 10, 10}};
    const std::vector<SampleRect> subject{{10, 3, 15, 12}};
    const SampleArea area(width, height, backdrop, subject);
    const ColourTally back = ColourTally::OfArea(picture, area, SampleArea::Kind::Backdrop);
    const ColourTally kept = ColourTally::OfArea(picture, area, SampleArea::Kind::Subject);
    EXPECT_EQ(back.Pixels(), area.BackdropPixels());
    EXPECT_EQ(kept.Pixels(), area.SubjectPixels());
    for (const ChromaKeyBounds& range :
         {ChromaKeyBounds{{40, 16, 16}, {200, 110, 110}}, ChromaKeyBounds{{0, 0, 0}, {255, 255, 255}},
          ChromaKeyBounds{{100, 100, 100}, {140, 140, 140}}, ChromaKeyBounds{{200, 0, 0}, {100, 255, 255}}}) {
        const KeyedColours keyed(range);
        EXPECT_EQ(all.CountKeyed(keyed), CountKeyedPixels(keyed, picture));
        const SampleShares shares = CountKeyedSamples(keyed, picture, area);
        EXPECT_EQ(back.CountKeyed(keyed), shares.backdropKeyed);
        EXPECT_EQ(kept.CountKeyed(keyed), shares.subjectKeyed);
    }
    EXPECT_EQ(ColourTally().CountKeyed(KeyedColours({{0, 0, 0}, {255, 255, 255}})), 0u);
    EXPECT_EQ(ColourTally::OfPicture(BgraPixels{}).Pixels(), 0u);
}

}  // namespace
}  // namespace settings
