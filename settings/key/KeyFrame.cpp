#include "settings/key/KeyFrame.h"

#include <cstring>

#include "settings/key/FrameRgb.h"
#include "settings/key/KeyPlaneImage.h"
#include "settings/key/KeyedPixels.h"

namespace settings {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Where a Y'CbCr layout keeps its samples: each pixel's Y' `kYStep` bytes
// after the one before, each pair's Cb `kPairStep` bytes after the pair
// before, its Cr `kCrAfterCb` bytes after its Cb.
template <int kYStep, int kPairStep, int kCrAfterCb>
void DecodeYCbCrRow(const YCbCrTables& t, const PixelParts& parts, const std::uint8_t* luma,
                    const std::uint8_t* chroma, int width, std::uint32_t* out) {
    int x = 0;
    for (; x + 1 < width; x += 2, chroma += kPairStep) {
        const std::uint8_t cb = chroma[0];
        const std::uint8_t cr = chroma[kCrAfterCb];
        const std::int32_t r = t.crOfR[cr];
        const std::int32_t g = t.cbOfG[cb] + t.crOfG[cr];
        const std::int32_t b = t.cbOfB[cb];
        const std::int32_t y0 = t.y[luma[x * kYStep]];
        const std::int32_t y1 = t.y[luma[(x + 1) * kYStep]];
        out[x] =
            parts.red[PartIndex(y0 + r)] | parts.green[PartIndex(y0 + g)] | parts.blue[PartIndex(y0 + b)];
        out[x + 1] =
            parts.red[PartIndex(y1 + r)] | parts.green[PartIndex(y1 + g)] | parts.blue[PartIndex(y1 + b)];
    }
    if (x < width) {
        out[x] = PixelOfYCbCr(t, parts, luma[x * kYStep], chroma[0], chroma[kCrAfterCb]);
    }
}

// The frame's rows one at a time, as 0xFFRRGGBB pixels from the top.
class RowDecoder {
public:
    explicit RowDecoder(const VideoFrame& frame)
        : m_frame(frame), m_tables(TablesFor(ColourSpaceOf(frame))), m_parts(ClampedParts()) {}

    void Decode(std::size_t y, std::uint32_t* out) const {
        const std::size_t pitch = m_frame.pitch;
        const std::size_t height = static_cast<std::size_t>(m_frame.height);
        const std::uint8_t* row = m_frame.data + y * pitch;
        switch (m_frame.format) {
            case FrameFormat::Nv12:
                DecodeYCbCrRow<1, 2, 1>(m_tables, m_parts, row, m_frame.data + (height + y / 2) * pitch,
                                        m_frame.width, out);
                return;
            case FrameFormat::Yuy2:
                DecodeYCbCrRow<2, 4, 2>(m_tables, m_parts, row, row + 1, m_frame.width, out);
                return;
            case FrameFormat::Rgb32:
                row = m_frame.data + (m_frame.bottomUp ? height - 1 - y : y) * pitch;
                for (int x = 0; x < m_frame.width; ++x, row += 4) {
                    std::uint32_t pixel;
                    std::memcpy(&pixel, row, sizeof pixel);  // rows need no alignment
                    out[x] = pixel | kOpaque;
                }
                return;
        }
    }

private:
    const VideoFrame& m_frame;
    const YCbCrTables& m_tables;
    const PixelParts& m_parts;
};

// A decoded row's keyed pixels replaced, in place, by the checkerboard's row
// `board`; returns how many. Without a branch: at a backdrop's noisy edge
// one would be mispredicted at every other pixel.
std::uint32_t PaintKeyedRow(const BlueInterval* intervals, const std::uint32_t* board, std::uint32_t* row,
                            std::size_t width) {
    std::size_t x = 0;
    std::uint32_t count = 0;
#if QRT48_KEY_SSE2
    __m128i lanes = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = LoadPixels(row + x);
        const __m128i keyed = KeyedLanes(intervals, reinterpret_cast<const std::uint8_t*>(row + x), pixels);
        lanes = _mm_add_epi32(lanes, keyed);
        const __m128i shown =
            _mm_or_si128(_mm_andnot_si128(keyed, pixels), _mm_and_si128(keyed, LoadPixels(board + x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), shown);
    }
    count += CountOfLanes(lanes);
#endif
    for (; x < width; ++x) {
        const std::uint32_t isKeyed = IsKeyedPixelValue(intervals, row[x]);
        const std::uint32_t shown = isKeyed - 1;  // all ones for a pixel that is not keyed
        row[x] = (row[x] & shown) | (board[x] & ~shown);
        count += isKeyed;
    }
    return count;
}

std::size_t PixelCount(const VideoFrame& frame) {
    return static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

}  // namespace

void FrameToBgra(const VideoFrame& frame, std::vector<std::uint32_t>& bgra) {
    if (!IsReadable(frame)) {
        bgra.clear();
        return;
    }
    bgra.resize(PixelCount(frame));
    const std::size_t width = static_cast<std::size_t>(frame.width);
    const RowDecoder decoder(frame);
    for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); ++y) {
        decoder.Decode(y, bgra.data() + y * width);
    }
}

std::uint64_t MarkKeyedFramePixels(const KeyedColours& keyed, const VideoFrame& frame,
                                   std::vector<std::uint8_t>& mask) {
    if (!IsReadable(frame)) {
        mask.clear();
        return 0;
    }
    mask.resize(PixelCount(frame));
    const std::size_t width = static_cast<std::size_t>(frame.width);
    const RowDecoder decoder(frame);
    std::vector<std::uint32_t> row(width);
    std::uint64_t count = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); ++y) {
        decoder.Decode(y, row.data());
        count +=
            KeyPixelRow<true>(keyed.Intervals().data(), reinterpret_cast<const std::uint8_t*>(row.data()),
                              width, mask.data() + y * width);
    }
    return count;
}

std::uint64_t DrawKeyedFrame(const KeyedColours& keyed, const VideoFrame& frame, int square,
                             std::vector<std::uint32_t>& bgra) {
    if (!IsReadable(frame)) {
        bgra.clear();
        return 0;
    }
    bgra.resize(PixelCount(frame));
    const std::size_t width = static_cast<std::size_t>(frame.width);
    // The checkerboard's two rows, each the squares' greys across the frame,
    // as CheckerColour gives them: even rows of squares, then odd ones.
    const int side = square > 0 ? square : 1;
    std::vector<std::uint32_t> boards(2 * width);
    for (std::size_t x = 0; x < width; ++x) {
        boards[x] = kOpaque | CheckerColour(static_cast<int>(x), 0, side);
        boards[width + x] = kOpaque | CheckerColour(static_cast<int>(x), side, side);
    }
    const RowDecoder decoder(frame);
    std::uint64_t count = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); ++y) {
        std::uint32_t* row = bgra.data() + y * width;
        // Decoded first, then keyed while the row is still in the cache.
        decoder.Decode(y, row);
        const std::uint32_t* board = boards.data() + (y / static_cast<std::size_t>(side) & 1) * width;
        count += PaintKeyedRow(keyed.Intervals().data(), board, row, width);
    }
    return count;
}

}  // namespace settings
