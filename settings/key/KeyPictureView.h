// A picture as the key preview shows it: scaled to fit its view with its
// proportions kept, its keyed pixels as a checkerboard, and the mapping
// between the view's points and the picture's pixels that a dragged
// selection needs.
#pragma once

#include <cstdint>
#include <span>

#include "settings/key/BgraPixels.h"
#include "settings/key/KeyFit.h"
#include "settings/key/KeyedColours.h"
#include "settings/key/SampleArea.h"

namespace settings {

// The picture's rectangle in the view, in view pixels.
struct ViewPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// As large as the view allows, smaller or larger than the picture, centred;
// at least one view pixel each way. Empty when a size is not positive.
ViewPlacement PlacePicture(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight);

// The picture's column or row shown at a view coordinate, held within the
// picture (a drag may leave the view). The placement must not be empty.
int PictureColumnAt(const ViewPlacement& place, int pictureWidth, int viewX);
int PictureRowAt(const ViewPlacement& place, int pictureHeight, int viewY);

// Where the left edge of picture column `column` (0 to the width: the width
// gives the right edge) lies in the view; the same for rows.
int ViewXOfColumn(const ViewPlacement& place, int pictureWidth, int column);
int ViewYOfRow(const ViewPlacement& place, int pictureHeight, int row);

// The pixels from one corner to the other, both included, in either order.
SampleRect SelectionBetween(int x0, int y0, int x1, int y1);

// Colours that no other part of the view uses, for what a fit's marks show:
// stripes of them mark the holes (subject pixels keyed, over the
// checkerboard) and the backdrop left unkeyed (over its own colours).
inline constexpr std::uint32_t kHoleColour = 0xFF00FF;     // magenta
inline constexpr std::uint32_t kUnkeyedColour = 0x00FFFF;  // cyan

// Whether view pixel (x, y) lies on a stripe, diagonal bands `width` view
// pixels wide with twice that between them.
inline bool OnStripe(int x, int y, int width) {
    return (x + y) / (width > 0 ? width : 1) % 3 == 0;
}

// The view, `viewWidth` x `viewHeight` DIB pixels: the picture in its
// placement, each view pixel the nearest picture pixel's colour, or the
// checkerboard (squares of `square` view pixels) where that pixel is keyed;
// `background` around it. With `marks`, the holes and the unkeyed backdrop
// are striped (`stripe` view pixels wide). `view` is resized to the view.
void PaintKeyedView(const KeyedColours& keyed, const BgraPixels& picture, const ViewPlacement& place,
                    int viewWidth, int viewHeight, int square, std::uint32_t background,
                    std::vector<std::uint32_t>& view, const SampleArea* marks = nullptr, int stripe = 3);

// The same in two steps: what each view pixel shows, worked out once for a
// picture, its placement, its marks and the view's size; then the view
// painted from it for a key, with one lookup a pixel, at each change of the key.
struct ViewSource {
    enum Shows : std::uint8_t { Background, Picture, BackdropStripe, SubjectStripe };
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> colours;  // the picture pixel's colour, 0x00RRGGBB
    std::vector<std::uint8_t> shows;
};
ViewSource PlaceView(const BgraPixels& picture, const ViewPlacement& place, int viewWidth, int viewHeight,
                     const SampleArea* marks = nullptr, int stripe = 3);
void PaintView(const KeyedColours& keyed, const ViewSource& source, int square, std::uint32_t background,
               std::vector<std::uint32_t>& view);

}  // namespace settings
