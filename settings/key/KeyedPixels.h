// One 32-bit pixel keyed through the keyed colours' intervals, and, with
// SSE2, four at a time: what keying a picture and keying a frame share.
// A pixel as a little-endian number is 0x..RRGGBB, so bits 8 to 23 index
// the interval of its R and G, and the low byte is its B; the top byte is
// ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "settings/key/KeyedColours.h"

// SSE2, which every x64 processor and every x86 one this program targets
// has (the 32-bit build asks for it).
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define QRT48_KEY_SSE2 1
#include <emmintrin.h>
#endif

namespace settings {

static_assert(sizeof(BlueInterval) == 2, "an interval is read as one 16-bit word: first, then last");

// 1 when the pixel is keyed, 0 when not. Both ends compared: an empty
// interval is first 1, last 0, which one difference taken unsigned would
// make all of B.
inline std::uint32_t IsKeyedPixelValue(const BlueInterval* intervals, std::uint32_t value) {
    const BlueInterval blues = intervals[(value >> 8) & 0xFFFF];
    const std::uint32_t b = value & 0xFF;
    return static_cast<std::uint32_t>(b >= blues.first) & static_cast<std::uint32_t>(b <= blues.last);
}

// The same for a pixel in memory, which needs no alignment.
inline std::uint32_t IsKeyedPixelAt(const BlueInterval* intervals, const std::uint8_t* pixel) {
    std::uint32_t value;
    std::memcpy(&value, pixel, sizeof value);
    return IsKeyedPixelValue(intervals, value);
}

#if QRT48_KEY_SSE2
// Four pixels from memory that need no alignment.
inline __m128i LoadPixels(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

// The interval of each of the four pixels at `at`, as first | last << 8 in
// each 32-bit lane. SSE2 has no gather: the lookups are scalar, each index
// from a scalar load of its pixel, and the four words are moved into the
// register two at a time, which costs less than taking each index out of a
// register and putting each word in.
inline __m128i IntervalsAt(const BlueInterval* intervals, const std::uint8_t* at) {
    auto word = [intervals, at](int i) {
        std::uint32_t value;
        std::memcpy(&value, at + 4 * i, sizeof value);
        std::uint16_t packed;
        std::memcpy(&packed, &intervals[(value >> 8) & 0xFFFF], sizeof packed);
        return static_cast<std::uint32_t>(packed);
    };
    const __m128i low = _mm_cvtsi32_si128(static_cast<int>(word(0) | word(1) << 16));
    const __m128i high = _mm_cvtsi32_si128(static_cast<int>(word(2) | word(3) << 16));
    return _mm_unpacklo_epi16(_mm_unpacklo_epi32(low, high), _mm_setzero_si128());
}

// All ones in each lane whose pixel is keyed, of the four at `at`, which
// `pixels` holds.
inline __m128i KeyedLanes(const BlueInterval* intervals, const std::uint8_t* at, __m128i pixels) {
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    const __m128i blues = IntervalsAt(intervals, at);
    const __m128i b = _mm_and_si128(pixels, lowByte);
    const __m128i first = _mm_and_si128(blues, lowByte);
    const __m128i last = _mm_srli_epi32(blues, 8);
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(first, b), _mm_cmpgt_epi32(b, last));
    return _mm_xor_si128(outside, _mm_set1_epi32(-1));
}

inline __m128i KeyedLanes(const BlueInterval* intervals, const std::uint8_t* at) {
    return KeyedLanes(intervals, at, LoadPixels(at));
}

// The keyed lanes' count so far, kept by adding each all-ones lane to lanes
// that start at zero: the total is minus their sum.
inline std::uint32_t CountOfLanes(__m128i lanes) {
    std::uint32_t lane[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lane), lanes);
    return static_cast<std::uint32_t>(-(lane[0] + lane[1] + lane[2] + lane[3]));
}
#endif

// Keys one row of `width` pixels; writes its mask bytes (1 keyed, 0 not)
// when `kMark` is set.
template <bool kMark>
inline std::uint64_t KeyPixelRow(const BlueInterval* intervals, const std::uint8_t* row, std::size_t width,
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
    count += CountOfLanes(lanes);
#endif
    for (; x < width; ++x) {
        const std::uint32_t isKeyed = IsKeyedPixelAt(intervals, row + 4 * x);
        if constexpr (kMark) {
            mask[x] = static_cast<std::uint8_t>(isKeyed);
        }
        count += isKeyed;
    }
    return count;
}

}  // namespace settings
