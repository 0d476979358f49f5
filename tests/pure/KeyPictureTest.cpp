// Keying a BGRA picture against the rule applied pixel by pixel.
#include "settings/key/KeyPicture.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "settings/key/KeyRule.h"

namespace settings {
namespace {

using Range = settings::ChromaKeyBounds;

// A picture of random bytes (alpha included) with `padding` unused bytes at
// the end of each row, one byte off the buffer's alignment.
struct TestPicture {
    int width;
    int height;
    // Bytes from the start of one row to the start of the next: 97 pixels with 7 bytes of padding
    // give 97 * 4 + 7 = 395.
    std::size_t stride;
    std::vector<std::uint8_t> bytes;

    TestPicture(int w, int h, std::size_t padding, std::uint32_t seed)
        : width(w), height(h), stride(static_cast<std::size_t>(w) * 4 + padding) {
        std::mt19937 random(seed);
        bytes.resize(stride * static_cast<std::size_t>(h) + 1);  // + 1: a view that starts off alignment
        // The padding and the leading byte get random values too, so they are not a recognisable
        // zero. The fixed seed repeats the same bytes on each run.
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
    }
    // The view points into `bytes` without owning them, so the picture must outlive it and `bytes`
    // must not be resized meanwhile.
    BgraPixels View() const { return BgraPixels{bytes.data() + 1, width, height, stride}; }
    // Points at the pixel's blue byte; green, red and alpha follow at 1, 2 and 3.
    const std::uint8_t* Pixel(int x, int y) const {
        return View().data + static_cast<std::size_t>(y) * stride + 4 * x;
    }
};

// The order matters: the last test picks index 2, the range that keys every colour. The fourth has
// Bottom above Top in Y (200 against 100), so no colour can lie within it.
const Range kRanges[] = {
    {{40, 16, 16}, {200, 110, 110}},
    {{16, 100, 100}, {235, 160, 160}},
    {{0, 0, 0}, {255, 255, 255}},
    {{200, 0, 0}, {100, 255, 255}},
};

TEST(KeyPicture, CountAndMaskFollowTheRuleForEachPixel) {
    const TestPicture picture(97, 31, 7, 20);
    for (const Range& range : kRanges) {
        const KeyedColours keyed(range);
        std::vector<std::uint8_t> mask(5, 9);  // reused, and made the picture's size
        const std::uint64_t count = MarkKeyedPixels(keyed, picture.View(), mask);
        ASSERT_EQ(mask.size(), 97u * 31u);
        std::uint64_t expected = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* p = picture.Pixel(x, y);
                const bool keyed = IsKeyedColour(range, settings::Rgb{p[2], p[1], p[0]});
                expected += keyed ? 1 : 0;
                ASSERT_EQ(mask[static_cast<std::size_t>(y) * 97 + x], keyed ? 1 : 0) << x << ", " << y;
            }
        }
        EXPECT_EQ(count, expected);
        EXPECT_EQ(CountKeyedPixels(keyed, picture.View()), expected);
    }
}

TEST(KeyPicture, AlphaIsIgnored) {
    TestPicture picture(16, 16, 0, 3);
    const KeyedColours keyed(Range{{16, 16, 16}, {235, 128, 128}});
    std::vector<std::uint8_t> before;
    MarkKeyedPixels(keyed, picture.View(), before);
    // Starts at the view's offset of 1 plus 3 for alpha. Steps of 4 stay on alpha across rows only
    // because this picture has no padding: indices 4 to 1024 are its 256 pixels.
    for (std::size_t i = 1 + 3; i < picture.bytes.size(); i += 4) {
        // The complement differs from any byte value, so each pixel's alpha really changes.
        picture.bytes[i] = static_cast<std::uint8_t>(~picture.bytes[i]);
    }
    std::vector<std::uint8_t> after;
    MarkKeyedPixels(keyed, picture.View(), after);
    EXPECT_EQ(after, before);
}

TEST(KeyPicture, AnUnreadableViewKeysNothing) {
    const TestPicture picture(8, 4, 0, 1);
    const KeyedColours keyed(Range{{0, 0, 0}, {255, 255, 255}});
    const BgraPixels good = picture.View();
    // The full range keys all 8 * 4 pixels of the good view, so a 0 below can only come from the
    // field that was spoiled.
    ASSERT_EQ(CountKeyedPixels(keyed, good), 32u);
    // Each view spoils one field of the good one; the last has a stride of 31, one byte short of a
    // row of 8 pixels.
    const BgraPixels bad[] = {
        {nullptr, 8, 4, 32},    {good.data, 0, 4, 32},  {good.data, 8, 0, 32},
        {good.data, -8, 4, 32}, {good.data, 8, -4, 32}, {good.data, 8, 4, 31},
    };
    for (const BgraPixels& view : bad) {
        // Filled beforehand, so that an empty mask shows the call cleared it.
        std::vector<std::uint8_t> mask(3, 1);
        EXPECT_EQ(MarkKeyedPixels(keyed, view, mask), 0u);
        EXPECT_TRUE(mask.empty());
        EXPECT_EQ(CountKeyedPixels(keyed, view), 0u);
    }
}

TEST(KeyPicture, AlphaFromTheKeyIsZeroWhereKeyedAndOpaqueElsewhere) {
    for (const Range& range : kRanges) {
        TestPicture picture(33, 9, 5, 7);
        // A deep copy, since the call below writes alpha into the picture's own bytes.
        const TestPicture before = picture;
        // The same start as View(), which gives only const access.
        std::uint8_t* data = picture.bytes.data() + 1;
        const std::uint64_t count = SetAlphaFromKey(KeyedColours(range), data, 33, 9, picture.stride);
        std::uint64_t expected = 0;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 33; ++x) {
                const std::uint8_t* was = before.Pixel(x, y);
                const std::uint8_t* is = picture.Pixel(x, y);
                const bool keyed = IsKeyedColour(range, settings::Rgb{was[2], was[1], was[0]});
                expected += keyed ? 1 : 0;
                ASSERT_EQ(is[3], keyed ? 0 : 255) << x << ", " << y;
                ASSERT_TRUE(is[0] == was[0] && is[1] == was[1] && is[2] == was[2]) << x << ", " << y;
            }
            // The padding after each row is not the picture's.
            const std::size_t rowEnd = 1 + static_cast<std::size_t>(y) * picture.stride + 33 * 4;
            for (std::size_t i = rowEnd; i < rowEnd + 5; ++i) {
                ASSERT_EQ(picture.bytes[i], before.bytes[i]);
            }
        }
        EXPECT_EQ(count, expected);
    }
    TestPicture picture(4, 4, 0, 2);
    const std::vector<std::uint8_t> was = picture.bytes;
    // A row of 4 pixels needs 16 bytes, so a stride of 15 is refused, as is a null pointer next;
    // the bytes must then stay as they were.
    EXPECT_EQ(SetAlphaFromKey(KeyedColours(kRanges[2]), picture.bytes.data(), 4, 4, 15), 0u);
    EXPECT_EQ(SetAlphaFromKey(KeyedColours(kRanges[2]), nullptr, 4, 4, 16), 0u);
    EXPECT_EQ(picture.bytes, was);
}

}  // namespace
}  // namespace settings
