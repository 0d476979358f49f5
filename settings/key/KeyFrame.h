// A video frame keyed as the key preview keys a still picture: each pixel's
// Y'CbCr is turned into R, G, B in the frame's own colour space
// (ColourSpaceOf), and that colour is keyed by the rule, RgbToYCbCr into the
// key's studio-range BT.709 and the Bottom-Top test, through the keyed
// colours' intervals. So a frame keys exactly the pixels that its picture as
// FrameToBgra gives it keys as a still picture, and a pixel picked off the
// screen, where the frame shows it unkeyed, keys as the frame's pixel does.
// An RGB32 frame is keyed as it stands.
//
// Every output holds the frame's pixels, rows from the top without gaps: a
// picture as 32-bit pixels 0xFFRRGGBB (B, G, R, 255 in memory), a mask as a
// byte each. It is emptied, with nothing keyed, for a frame that is not
// readable.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/key/KeyedColours.h"
#include "settings/key/VideoFrame.h"

namespace settings {

// The frame as a picture, without the key.
void FrameToBgra(const VideoFrame& frame, std::vector<std::uint32_t>& bgra);

// How many of the frame's pixels are keyed, and `mask` made one byte a
// pixel: 1 keyed, 0 not.
std::uint64_t MarkKeyedFramePixels(const KeyedColours& keyed, const VideoFrame& frame,
                                   std::vector<std::uint8_t>& mask);

// The frame as the key preview paints a picture shown at its own size: each
// keyed pixel the checkerboard's grey at its place (squares of `square`
// pixels, as the preview's view makes them), every other its colour.
// Returns how many are keyed.
std::uint64_t DrawKeyedFrame(const KeyedColours& keyed, const VideoFrame& frame, int square,
                             std::vector<std::uint32_t>& bgra);

}  // namespace settings
