/*
 * Fits a picture into a view, then paints it in two stages. PlacePicture gives the rectangle that
 * the coordinate mappings and PlaceView share, so a view pixel is drawn from the same picture
 * pixel that PictureColumnAt and PictureRowAt report for it. PlaceView does the work that does not
 * depend on the key, and PaintView turns its result into colours for one key, so a change of key
 * needs only the second stage. Both work on buffers laid out row by row from the top, at index y *
 * width + x.
 */
#include "settings/key/KeyPictureView.h"

#include <algorithm>
#include <vector>

#include "settings/key/KeyPlaneImage.h"

namespace settings {
namespace {

// The picture's index at `offset` view pixels into a span of `length` that
// shows `size` picture pixels, held within the picture. 64 bits: a picture
// may be 100 million pixels wide.
int PictureIndexAt(int start, int length, int size, int view) {
    if (length <= 0 || size <= 0) {
        return 0;
    }
    const std::int64_t offset = static_cast<std::int64_t>(view) - start;
    if (offset < 0) {
        return 0;
    }
    // Rounds down: with 100 picture pixels over a length of 50, offset 2 gives index 4. Offset 50,
    // just past the span, would give 100 and is held at 99.
    const std::int64_t index = offset * size / length;
    return static_cast<int>(std::min<std::int64_t>(index, size - 1));
}

// Maps a boundary between pixels, not a pixel, so `edge` may equal `size`: with start 10, length
// 50 and size 100, edge 100 gives 60, one past the last view pixel of the span.
int ViewOfEdge(int start, int length, int size, int edge) {
    if (size <= 0) {
        return start;
    }
    const std::int64_t clamped = std::clamp(edge, 0, size);
    return start + static_cast<int>(clamped * length / size);
}

}  // namespace

ViewPlacement PlacePicture(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || viewWidth <= 0 || viewHeight <= 0) {
        return {};
    }
    const std::int64_t pw = pictureWidth;
    const std::int64_t ph = pictureHeight;
    ViewPlacement place;
    // Compares the two aspect ratios by cross-multiplying, which avoids fractions. For 1920 x 1080
    // in 800 x 600, 1152000 is above 864000, so the width decides: 800 wide, 1080 * 800 / 1920 =
    // 450 high, and y becomes 75.
    if (pw * viewHeight <= ph * viewWidth) {  // the height decides
        place.height = viewHeight;
        // A very narrow picture would round down to no width at all: 1 x 10000 in a 100 x 100 view
        // gives 0, raised to 1.
        place.width = static_cast<int>(std::max<std::int64_t>(1, pw * viewHeight / ph));
    } else {
        place.width = viewWidth;
        place.height = static_cast<int>(std::max<std::int64_t>(1, ph * viewWidth / pw));
    }
    place.x = (viewWidth - place.width) / 2;
    place.y = (viewHeight - place.height) / 2;
    return place;
}

int PictureColumnAt(const ViewPlacement& place, int pictureWidth, int viewX) {
    return PictureIndexAt(place.x, place.width, pictureWidth, viewX);
}

int PictureRowAt(const ViewPlacement& place, int pictureHeight, int viewY) {
    return PictureIndexAt(place.y, place.height, pictureHeight, viewY);
}

int ViewXOfColumn(const ViewPlacement& place, int pictureWidth, int column) {
    return ViewOfEdge(place.x, place.width, pictureWidth, column);
}

int ViewYOfRow(const ViewPlacement& place, int pictureHeight, int row) {
    return ViewOfEdge(place.y, place.height, pictureHeight, row);
}

SampleRect SelectionBetween(int x0, int y0, int x1, int y1) {
    // The 1 added counts both end pixels: corners at 7 and 3 give start 3 and size 5, and a click
    // without a drag selects one pixel.
    return SampleRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) - std::min(x0, x1) + 1,
                      std::max(y0, y1) - std::min(y0, y1) + 1};
}

ViewSource PlaceView(const BgraPixels& picture, const ViewPlacement& place, int viewWidth, int viewHeight,
                     const SampleArea* marks, int stripe) {
    ViewSource source;
    source.width = std::max(viewWidth, 0);
    source.height = std::max(viewHeight, 0);
    const std::size_t size = static_cast<std::size_t>(source.width) * source.height;
    source.colours.assign(size, 0);
    source.shows.assign(size, ViewSource::Background);
    // Nothing to place leaves the whole view as Background, which PaintView fills with the
    // background colour.
    if (!IsReadable(picture) || place.width <= 0 || place.height <= 0) {
        return source;
    }
    // The picture's column of each view column, worked out once.
    const int left = std::max(place.x, 0);
    // The placement is clipped to the view, so one that reaches beyond it writes no pixel outside
    // the buffers. One wholly outside gives right below left, hence the 0 in the size below.
    const int right = std::min(place.x + place.width, source.width);
    std::vector<int> columns(static_cast<std::size_t>(std::max(right - left, 0)));
    for (int x = left; x < right; ++x) {
        columns[static_cast<std::size_t>(x - left)] = PictureColumnAt(place, picture.width, x);
    }
    const bool marked = marks != nullptr && !marks->Bands().empty();
    const int top = std::max(place.y, 0);
    const int bottom = std::min(place.y + place.height, source.height);
    for (int y = top; y < bottom; ++y) {
        const int pictureRow = PictureRowAt(place, picture.height, y);
        const std::uint8_t* row = picture.data + static_cast<std::size_t>(pictureRow) * picture.stride;
        const std::size_t at = static_cast<std::size_t>(y) * source.width;
        for (int x = left; x < right; ++x) {
            const int column = columns[static_cast<std::size_t>(x - left)];
            const std::uint8_t* pixel = row + static_cast<std::size_t>(column) * 4;
            // Drops alpha and reorders the bytes: B 0x10, G 0x20, R 0x30 become 0x302010, the form
            // that PaintView splits again for its lookup.
            source.colours[at + x] = static_cast<std::uint32_t>(pixel[2]) << 16 |
                                     static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[0];
            std::uint8_t shows = ViewSource::Picture;
            // Stripes follow view coordinates, so their width does not change with the picture's
            // scale, while the kind of area is asked for in picture coordinates. Testing the
            // stripe first spares the area lookup for the pixels between stripes.
            if (marked && OnStripe(x, y, stripe)) {
                const SampleArea::Kind kind = marks->KindAt(column, pictureRow);
                shows = kind == SampleArea::Kind::Backdrop  ? ViewSource::BackdropStripe
                        : kind == SampleArea::Kind::Subject ? ViewSource::SubjectStripe
                                                            : ViewSource::Picture;
            }
            source.shows[at + x] = shows;
        }
    }
    return source;
}

void PaintView(const KeyedColours& keyed, const ViewSource& source, int square, std::uint32_t background,
               std::vector<std::uint32_t>& view) {
    // Old contents need no clearing, as the loops below assign a colour to each view pixel. This
    // relies on `colours` and `shows` both holding width * height entries, as PlaceView makes
    // them.
    view.resize(source.colours.size());
    const std::span<const BlueInterval> intervals = keyed.Intervals();
    // The checkerboard's square of each column, as CheckerColour finds it, once.
    const int side = square > 0 ? square : 1;
    std::vector<std::uint8_t> columnOdd(static_cast<std::size_t>(source.width));
    for (int x = 0; x < source.width; ++x) {
        columnOdd[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((x / side) & 1);
    }
    for (int y = 0; y < source.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * source.width;
        const std::uint8_t rowOdd = static_cast<std::uint8_t>((y / side) & 1);
        for (int x = 0; x < source.width; ++x) {
            const std::uint8_t shows = source.shows[at + x];
            if (shows == ViewSource::Background) {
                view[at + x] = background;
                continue;
            }
            const std::uint32_t colour = source.colours[at + x];
            // The shift drops blue and leaves R and G as the index: 0x302010 gives 0x3020.
            const BlueInterval blues = intervals[colour >> 8 & 0xFFFF];  // R * 256 + G
            const std::uint32_t b = colour & 0xFF;
            // Both ends count as keyed, and an interval whose first lies above its last matches no
            // blue.
            const bool isKeyed = b >= blues.first && b <= blues.last;
            // A stripe shows only where the key disagrees with the mark. Keyed backdrop and
            // unkeyed subject fall through to the ordinary checkerboard or picture colour.
            if (isKeyed && shows == ViewSource::SubjectStripe) {
                view[at + x] = kHoleColour;
            } else if (!isKeyed && shows == ViewSource::BackdropStripe) {
                view[at + x] = kUnkeyedColour;
            } else {
                // Equal parities give the light square, matching CheckerColour's even sum: with
                // squares of 8, x 9 and y 3 have parities 1 and 0, so the pixel is dark.
                view[at + x] = !isKeyed                                                 ? colour
                               : (columnOdd[static_cast<std::size_t>(x)] ^ rowOdd) == 0 ? kCheckerLight
                                                                                        : kCheckerDark;
            }
        }
    }
}

void PaintKeyedView(const KeyedColours& keyed, const BgraPixels& picture, const ViewPlacement& place,
                    int viewWidth, int viewHeight, int square, std::uint32_t background,
                    std::vector<std::uint32_t>& view, const SampleArea* marks, int stripe) {
    PaintView(keyed, PlaceView(picture, place, viewWidth, viewHeight, marks, stripe), square, background,
              view);
}

}  // namespace settings
