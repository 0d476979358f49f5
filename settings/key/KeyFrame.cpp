/*
 * Decodes video frames row by row into 32-bit pixels and applies the key to them. RowDecoder hides
 * the differences between the three frame formats, so counting, marking, painting and picking a
 * colour all work on the same decoded values and cannot disagree over rounding. The public
 * functions test IsReadable before they build a decoder, which itself checks nothing. Two painters
 * exist: DrawKeyedFrame writes the frame at its own size, while PaintKeyedFrameView samples it
 * into a placed rectangle of a view.
 */
#include "settings/key/KeyFrame.h"

#include <algorithm>
#include <cstring>

#include "settings/key/FrameRgb.h"
#include "settings/key/KeyPlaneImage.h"
#include "settings/key/KeyedPixels.h"

namespace settings {
namespace {

// ORed into RGB32 pixels and the checkerboard's greys, so that the top byte is 255 whatever it
// held before.
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Where a Y'CbCr layout keeps its samples: each pixel's Y' `kYStep` bytes
// after the one before, each pair's Cb `kPairStep` bytes after the pair
// before, its Cr `kCrAfterCb` bytes after its Cb.
template <int kYStep, int kPairStep, int kCrAfterCb>
void DecodeYCbCrRow(const YCbCrTables& t, const PixelParts& parts, const std::uint8_t* luma,
                    const std::uint8_t* chroma, int width, std::uint32_t* out) {
    // Two neighbouring pixels share one Cb and Cr, so the chroma terms are looked up once a pair
    // and added to each pixel's own Y' term. The sums stay unclamped until they index the part
    // tables, whose entries are already shifted into place and need only be ORed.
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
    // An odd width leaves one pixel with a chroma pair to itself. At width 5 the loop handles x =
    // 0 and 2, and chroma already points at the third pair for x = 4; the pair's second Y' is not
    // read.
    if (x < width) {
        out[x] = PixelOfYCbCr(t, parts, luma[x * kYStep], chroma[0], chroma[kCrAfterCb]);
    }
}

// The frame's rows one at a time, as 0xFFRRGGBB pixels from the top.
class RowDecoder {
public:
    // The colour tables are chosen once for the whole frame. Only references are kept, so the
    // frame must outlive the decoder.
    explicit RowDecoder(const VideoFrame& frame)
        : m_frame(frame), m_tables(TablesFor(ColourSpaceOf(frame))), m_parts(ClampedParts()) {}

    void Decode(std::size_t y, std::uint32_t* out) const {
        const std::size_t pitch = m_frame.pitch;
        const std::size_t height = static_cast<std::size_t>(m_frame.height);
        const std::uint8_t* row = m_frame.data + y * pitch;
        switch (m_frame.format) {
            case FrameFormat::Nv12:
                // The interleaved CbCr plane follows `height` rows of Y' at the same pitch, and
                // each of its rows serves two picture rows: at height 1080, rows 6 and 7 both read
                // row 1083 of the buffer.
                DecodeYCbCrRow<1, 2, 1>(m_tables, m_parts, row, m_frame.data + (height + y / 2) * pitch,
                                        m_frame.width, out);
                return;
            case FrameFormat::Yuy2:
                // The bytes run Y', Cb, Y', Cr: luma lies at every second byte, and each pair's
                // chroma starts at byte 1 with its Cr two bytes further on.
                DecodeYCbCrRow<2, 4, 2>(m_tables, m_parts, row, row + 1, m_frame.width, out);
                return;
            case FrameFormat::Rgb32:
                // A bottom-up frame stores its last row first, so at height 480 the top row, y =
                // 0, is read from stored row 479.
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
    // A keyed lane is all ones, which is -1 as an integer, so each keyed pixel lowers its lane's
    // sum by one; CountOfLanes makes the count of it after the loop.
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
    // Takes the up to three pixels left over from the groups of four, or the whole row without
    // SSE2.
    for (; x < width; ++x) {
        // Has to be exactly 0 or 1, as it serves both as the count and, less one, as the mask: 1
        // gives 0, and 0 wraps to 0xFFFFFFFF.
        const std::uint32_t isKeyed = IsKeyedPixelValue(intervals, row[x]);
        const std::uint32_t shown = isKeyed - 1;  // all ones for a pixel that is not keyed
        row[x] = (row[x] & shown) | (board[x] & ~shown);
        count += isKeyed;
    }
    return count;
}

std::size_t PixelCount(const VideoFrame& frame) {
    // Both sides are widened before the multiplication, so that the product is not formed in int.
    return static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

// Each row of a readable frame decoded and keyed: its keyed pixels counted,
// and marked in `mask` (one byte a pixel, row after row) when kMark.
template <bool kMark>
std::uint64_t KeyFrameRows(const KeyedColours& keyed, const VideoFrame& frame, std::uint8_t* mask) {
    const std::size_t width = static_cast<std::size_t>(frame.width);
    const RowDecoder decoder(frame);
    // One row's buffer is reused for the whole frame, so counting needs no full decoded picture.
    std::vector<std::uint32_t> row(width);
    std::uint64_t count = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); ++y) {
        decoder.Decode(y, row.data());
        // Without kMark there is no mask, and passing nullptr avoids arithmetic on a null pointer.
        count +=
            KeyPixelRow<kMark>(keyed.Intervals().data(), reinterpret_cast<const std::uint8_t*>(row.data()),
                               width, kMark ? mask + y * width : nullptr);
    }
    return count;
}

}  // namespace

void FrameToBgra(const VideoFrame& frame, std::vector<std::uint32_t>& bgra) {
    if (!IsReadable(frame)) {
        bgra.clear();
        return;
    }
    // A vector passed in again for a frame of the same size keeps its storage, so playing frames
    // through it allocates only once. Old contents need no clearing, since each pixel is
    // overwritten.
    bgra.resize(PixelCount(frame));
    const std::size_t width = static_cast<std::size_t>(frame.width);
    const RowDecoder decoder(frame);
    for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); ++y) {
        decoder.Decode(y, bgra.data() + y * width);
    }
}

std::optional<Rgb> FramePixelColour(const VideoFrame& frame, int x, int y) {
    if (!IsReadable(frame) || x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
        return std::nullopt;
    }
    // The whole row, as the picture decodes it: a chroma pair and the frame's
    // own rounding, exactly as every other pixel of it.
    std::vector<std::uint32_t> row(static_cast<std::size_t>(frame.width));
    RowDecoder(frame).Decode(static_cast<std::size_t>(y), row.data());
    const std::uint32_t pixel = row[static_cast<std::size_t>(x)];
    // The shifts bind tighter than the masks: 0xFF204060 gives 32, 64, 96.
    return Rgb{static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
               static_cast<int>(pixel & 0xFF)};
}

std::uint64_t MarkKeyedFramePixels(const KeyedColours& keyed, const VideoFrame& frame,
                                   std::vector<std::uint8_t>& mask) {
    if (!IsReadable(frame)) {
        mask.clear();
        return 0;
    }
    mask.resize(PixelCount(frame));
    return KeyFrameRows<true>(keyed, frame, mask.data());
}

std::uint64_t CountKeyedFramePixels(const KeyedColours& keyed, const VideoFrame& frame) {
    return IsReadable(frame) ? KeyFrameRows<false>(keyed, frame, nullptr) : 0;
}

void PaintKeyedFrameView(const KeyedColours& keyed, const VideoFrame& frame, const ViewPlacement& place,
                         int viewWidth, int viewHeight, int square, std::uint32_t background,
                         std::vector<std::uint32_t>& view) {
    const int width = std::max(viewWidth, 0);
    const int height = std::max(viewHeight, 0);
    // The view gets its full size and background first, so an unreadable frame or a placement
    // outside the view still leaves a complete picture.
    view.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background);
    if (!IsReadable(frame) || place.width <= 0 || place.height <= 0) {
        return;
    }
    // Only the part of the placement within the view is painted. A picture placed at x = -20
    // starts at view column 0, but the mapping below still gets the unclipped placement, so the
    // picture is cut off and not shifted or rescaled.
    const int left = std::max(place.x, 0);
    const int right = std::min(place.x + place.width, width);
    const int top = std::max(place.y, 0);
    const int bottom = std::min(place.y + place.height, height);
    if (left >= right || top >= bottom) {
        return;
    }
    // The source column of each painted view column is the same on every row, so it is worked out
    // once; entry 0 belongs to `left`, not to view column 0.
    std::vector<std::size_t> columns(static_cast<std::size_t>(right - left));
    for (int x = left; x < right; ++x) {
        columns[static_cast<std::size_t>(x - left)] =
            static_cast<std::size_t>(PictureColumnAt(place, frame.width, x));
    }
    // Used as a divisor, so zero and negative sizes become 1.
    const int side = square > 0 ? square : 1;
    const BlueInterval* intervals = keyed.Intervals().data();
    const RowDecoder decoder(frame);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(frame.width));
    // The source row now held in `row`, or -1 for none. In an enlarged picture, neighbouring view
    // rows often show the same source row, which is then not decoded again.
    int decoded = -1;
    for (int y = top; y < bottom; ++y) {
        const int source = PictureRowAt(place, frame.height, y);
        if (source != decoded) {
            decoder.Decode(static_cast<std::size_t>(source), row.data());
            decoded = source;
        }
        // The squares are counted in view pixels from the view's corner, so they keep their size
        // and place however the picture is scaled or moved. With squares of 8, the pixel at x = 9,
        // y = 3 has parities 1 and 0 and is dark if keyed.
        const int rowOdd = (y / side) & 1;
        std::uint32_t* out = view.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = left; x < right; ++x) {
            // The top byte is dropped here, so unkeyed pixels go into the view as 0x00RRGGBB,
            // unlike those DrawKeyedFrame writes.
            const std::uint32_t colour = row[columns[static_cast<std::size_t>(x - left)]] & 0xFFFFFFu;
            out[x] = !IsKeyedPixelValue(intervals, colour) ? colour
                     : (((x / side) & 1) ^ rowOdd) == 0    ? kCheckerLight
                                                           : kCheckerDark;
        }
    }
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
    // Two rows are enough because the pattern depends only on the parity of the row of squares.
    // They are sampled at y = 0 and y = side, the first lines of an even and an odd row of
    // squares.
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
        // With squares of 8, y = 12 gives 12 / 8 & 1 = 1, the second board, and y = 20 gives 0,
        // the first again.
        const std::uint32_t* board = boards.data() + (y / static_cast<std::size_t>(side) & 1) * width;
        // Each row's 32-bit count is added to a 64-bit total.
        count += PaintKeyedRow(keyed.Intervals().data(), board, row, width);
    }
    return count;
}

}  // namespace settings
