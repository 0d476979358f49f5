/*
 * Turns a camera's frame into a picture in two steps: FrameView describes the frame in the
 * settings layer's terms, and PictureOfFrame has that view converted to 32-bit pixels and copies
 * them into a picture of its own. The three switches between them translate the capture layer's
 * enums into the settings' enums value by value. The picture owns its bytes, so it stays valid
 * after the frame is gone.
 */
#include "cli/CameraFrame.h"

#include <cstring>
#include <vector>

#include "settings/key/KeyFrame.h"

namespace cli {
namespace {

settings::FrameFormat FormatOf(capture::PixelFormat pixels) {
    switch (pixels) {
        case capture::PixelFormat::Nv12:
            return settings::FrameFormat::Nv12;
        case capture::PixelFormat::Yuy2:
            return settings::FrameFormat::Yuy2;
        case capture::PixelFormat::Rgb32:
            break;
    }
    // Stands after the switch, which has no default, so that a compiler that checks switches can
    // report a format added later.
    return settings::FrameFormat::Rgb32;
}

settings::ColourMatrix MatrixOf(capture::ColourMatrix matrix) {
    switch (matrix) {
        case capture::ColourMatrix::Bt601:
            return settings::ColourMatrix::Bt601;
        case capture::ColourMatrix::Bt709:
            return settings::ColourMatrix::Bt709;
        case capture::ColourMatrix::Unknown:
            break;
    }
    return settings::ColourMatrix::Unknown;
}

settings::ColourRange RangeOf(capture::ColourRange range) {
    switch (range) {
        case capture::ColourRange::Studio:
            return settings::ColourRange::Studio;
        case capture::ColourRange::Full:
            return settings::ColourRange::Full;
        case capture::ColourRange::Unknown:
            break;
    }
    return settings::ColourRange::Unknown;
}

}  // namespace

settings::VideoFrame FrameView(const capture::VideoFrame& frame) {
    const capture::VideoFormat& format = frame.format;
    settings::VideoFrame view;
    view.data = frame.bytes.data();
    view.size = frame.bytes.size();
    view.width = format.width;
    view.height = format.height;
    view.pitch = format.stride;
    view.format = FormatOf(format.pixels);
    view.matrix = MatrixOf(format.matrix);
    view.range = RangeOf(format.range);
    view.fromMjpeg = format.decodedFromMjpeg;
    view.bottomUp = format.bottomUp;
    return view;
}

fw::Picture PictureOfFrame(const capture::VideoFrame& frame) {
    std::vector<std::uint32_t> pixels;
    settings::FrameToBgra(FrameView(frame), pixels);
    fw::Picture picture;
    // Width and height stay 0 here, and TakeCameraFrame tells an unreadable frame by that width.
    if (pixels.empty()) {
        return picture;
    }
    picture.width = static_cast<std::uint32_t>(frame.format.width);
    picture.height = static_cast<std::uint32_t>(frame.format.height);
    // 0xFFRRGGBB a pixel is B, G, R, 255 in memory, as the picture holds them.
    picture.bgra.resize(pixels.size() * 4);
    // A 1920 by 1080 frame gives 2,073,600 pixels, so 8,294,400 bytes are copied.
    std::memcpy(picture.bgra.data(), pixels.data(), picture.bgra.size());
    return picture;
}

}  // namespace cli
