#include "settings/key/KeyPicture.h"

#include <cstring>

// SSE2, which every x64 processor and every x86 one this program targets
// has (the 32-bit build asks for it): eight pixels at a time.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define QRT48_KEY_SSE2 1
#include <emmintrin.h>
#endif

namespace settings {
namespace {

static_assert(sizeof(BlueInterval) == 2, "an interval is read as one 16-bit word: first, then last");

// A pixel as a little-endian number is 0xAARRGGBB, so bits 8 to 23 index the
// interval of its R and G, and the low byte is its B. Read with memcpy: rows
// need not be 4-byte aligned.
std::uint32_t PixelValue(const std::uint8_t* pixel) {
    std::uint32_t value;
    std::memcpy(&value, pixel, sizeof value);
    return value;
}

std::uint32_t IsKeyedPixel(const BlueInterval* intervals, const std::uint8_t* pixel) {
    const std::uint32_t value = PixelValue(pixel);
    const BlueInterval blues = intervals[(value >> 8) & 0xFFFF];
    const std::uint32_t b = value & 0xFF;
    return static_cast<std::uint32_t>(b >= blues.first) & static_cast<std::uint32_t>(b <= blues.last);
}

#if QRT48_KEY_SSE2
// The interval of each of four pixels, as first | last << 8 in each 32-bit lane.
// The lookups stay one at a time (SSE2 has no gather); the rest is four wide.
__m128i IntervalsOf(const BlueInterval* intervals, __m128i pixels) {
    const __m128i index = _mm_srli_epi32(pixels, 8);  // the low 16 bits of each lane: R << 8 | G
    auto word = [intervals](int at) {
        std::uint16_t packed;
        std::memcpy(&packed, &intervals[static_cast<std::uint16_t>(at)], sizeof packed);
        return static_cast<short>(packed);
    };
    __m128i result = _mm_setzero_si128();
    result = _mm_insert_epi16(result, word(_mm_extract_epi16(index, 0)), 0);
    result = _mm_insert_epi16(result, word(_mm_extract_epi16(index, 2)), 2);
    result = _mm_insert_epi16(result, word(_mm_extract_epi16(index, 4)), 4);
    result = _mm_insert_epi16(result, word(_mm_extract_epi16(index, 6)), 6);
    return result;
}

// All ones in each lane whose pixel is keyed.
__m128i KeyedLanes(const BlueInterval* intervals, const std::uint8_t* pixels) {
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i blues = IntervalsOf(intervals, value);
    const __m128i b = _mm_and_si128(value, lowByte);
    const __m128i first = _mm_and_si128(blues, lowByte);
    const __m128i last = _mm_srli_epi32(blues, 8);
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(first, b), _mm_cmpgt_epi32(b, last));
    return _mm_xor_si128(outside, _mm_set1_epi32(-1));
}
#endif

// Keys one row of `width` pixels; writes its mask bytes when `mask` is set.
template <bool kMark>
std::uint64_t KeyRow(const BlueInterval* intervals, const std::uint8_t* row, std::size_t width,
                     std::uint8_t* mask) {
    std::size_t x = 0;
    std::uint64_t count = 0;
#if QRT48_KEY_SSE2
    // Each lane counts its keyed pixels down from 0 by adding the all-ones
    // of a keyed one: at most width / 4 each, within 32 bits for any row.
    __m128i lanes = _mm_setzero_si128();
    for (; x + 8 <= width; x += 8) {
        const __m128i low = KeyedLanes(intervals, row + 4 * x);
        const __m128i high = KeyedLanes(intervals, row + 4 * x + 16);
        lanes = _mm_add_epi32(lanes, _mm_add_epi32(low, high));
        if constexpr (kMark) {
            const __m128i words = _mm_packs_epi32(low, high);
            const __m128i bytes = _mm_and_si128(_mm_packs_epi16(words, words), _mm_set1_epi8(1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(mask + x), bytes);
        }
    }
    std::uint32_t lane[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lane), lanes);
    count += static_cast<std::uint32_t>(-(lane[0] + lane[1] + lane[2] + lane[3]));
#endif
    for (; x < width; ++x) {
        const std::uint32_t isKeyed = IsKeyedPixel(intervals, row + 4 * x);
        if constexpr (kMark) {
            mask[x] = static_cast<std::uint8_t>(isKeyed);
        }
        count += isKeyed;
    }
    return count;
}

template <bool kMark>
std::uint64_t KeyRows(const KeyedColours& keyed, const BgraPixels& pixels, std::uint8_t* mask) {
    const BlueInterval* intervals = keyed.Intervals().data();
    const std::size_t width = static_cast<std::size_t>(pixels.width);
    std::uint64_t count = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(pixels.height); ++y) {
        count += KeyRow<kMark>(intervals, pixels.data + y * pixels.stride, width,
                               kMark ? mask + y * width : nullptr);
    }
    return count;
}

}  // namespace

std::uint64_t CountKeyedPixels(const KeyedColours& keyed, const BgraPixels& pixels) {
    if (!IsReadable(pixels)) {
        return 0;
    }
    return KeyRows<false>(keyed, pixels, nullptr);
}

std::uint64_t MarkKeyedPixels(const KeyedColours& keyed, const BgraPixels& pixels,
                              std::vector<std::uint8_t>& mask) {
    if (!IsReadable(pixels)) {
        mask.clear();
        return 0;
    }
    mask.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
    return KeyRows<true>(keyed, pixels, mask.data());
}

std::uint64_t SetAlphaFromKey(const KeyedColours& keyed, std::uint8_t* bgra, int width, int height,
                              std::size_t stride) {
    if (!IsReadable(BgraPixels{bgra, width, height, stride})) {
        return 0;
    }
    const BlueInterval* intervals = keyed.Intervals().data();
    std::uint64_t count = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::uint8_t* pixel = bgra + y * stride;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const std::uint32_t isKeyed = IsKeyedPixel(intervals, pixel);
            pixel[3] = isKeyed != 0 ? 0 : 255;
            count += isKeyed;
        }
    }
    return count;
}

}  // namespace settings
