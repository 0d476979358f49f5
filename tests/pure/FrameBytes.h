// Frames for the tests: a sample's bytes in any of the layouts, with padding
// after each row, and the bytes each pixel is read from, found by the
// layout's definition one pixel at a time rather than by the loops under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "settings/key/VideoFrame.h"

namespace frame_tests {

// What a pixel is made of: Y', Cb, Cr, or for RGB32 B, G, R.
struct Samples {
    std::uint8_t a;
    std::uint8_t b;
    std::uint8_t c;
};

struct FrameBytes {
    settings::VideoFrame frame;
    std::vector<std::uint8_t> bytes;

    // `padding` bytes after each row's own; exactly as many bytes as the
    // layout reads, so that a read beyond them is a heap overflow.
    FrameBytes(settings::FrameFormat format, int width, int height, std::size_t padding,
               bool bottomUp = false) {
        const std::size_t w = static_cast<std::size_t>(width);
        const std::size_t h = static_cast<std::size_t>(height);
        const std::size_t pairs = (w + 1) / 2;
        std::size_t rowBytes = 4 * w;
        std::size_t rows = h;
        std::size_t lastRow = 4 * w;
        if (format == settings::FrameFormat::Nv12) {
            rowBytes = 2 * pairs;
            rows = h + (h + 1) / 2;
            lastRow = 2 * pairs;
        } else if (format == settings::FrameFormat::Yuy2) {
            rowBytes = lastRow = 4 * pairs;
        }
        const std::size_t pitch = rowBytes + padding;
        bytes.resize(pitch * (rows - 1) + lastRow);
        frame.width = width;
        frame.height = height;
        frame.pitch = pitch;
        frame.format = format;
        frame.bottomUp = bottomUp;
        Reattach();
    }

    void Reattach() {
        frame.data = bytes.data();
        frame.size = bytes.size();
    }

    void Randomise(std::uint32_t seed) {
        std::mt19937 random(seed);
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
    }

    // Where pixel (x, y) keeps its samples.
    std::size_t LumaOrPixelAt(int x, int y) const {
        const std::size_t px = static_cast<std::size_t>(x);
        const std::size_t row = static_cast<std::size_t>(y) * frame.pitch;
        switch (frame.format) {
            case settings::FrameFormat::Nv12:
                return row + px;
            case settings::FrameFormat::Yuy2:
                return row + 4 * (px / 2) + 2 * (px % 2);
            case settings::FrameFormat::Rgb32:
                break;
        }
        const int stored = frame.bottomUp ? frame.height - 1 - y : y;
        return static_cast<std::size_t>(stored) * frame.pitch + 4 * px;
    }
    std::size_t CbAt(int x, int y) const {
        const std::size_t pair = static_cast<std::size_t>(x) / 2;
        if (frame.format == settings::FrameFormat::Nv12) {
            const std::size_t plane = frame.pitch * static_cast<std::size_t>(frame.height);
            return plane + static_cast<std::size_t>(y / 2) * frame.pitch + 2 * pair;
        }
        return static_cast<std::size_t>(y) * frame.pitch + 4 * pair + 1;
    }
    std::size_t CrAt(int x, int y) const {
        return CbAt(x, y) + (frame.format == settings::FrameFormat::Nv12 ? 1 : 2);
    }

    Samples At(int x, int y) const {
        if (frame.format == settings::FrameFormat::Rgb32) {
            const std::size_t at = LumaOrPixelAt(x, y);
            return Samples{bytes[at], bytes[at + 1], bytes[at + 2]};
        }
        return Samples{bytes[LumaOrPixelAt(x, y)], bytes[CbAt(x, y)], bytes[CrAt(x, y)]};
    }
    // Writes Y', Cb, Cr (or B, G, R); a chroma pair is shared, so the last
    // pixel written of a pair (or, in NV12, of a 2 x 2 block) gives its chroma.
    void Set(int x, int y, Samples samples) {
        if (frame.format == settings::FrameFormat::Rgb32) {
            const std::size_t at = LumaOrPixelAt(x, y);
            bytes[at] = samples.a;
            bytes[at + 1] = samples.b;
            bytes[at + 2] = samples.c;
            return;
        }
        bytes[LumaOrPixelAt(x, y)] = samples.a;
        bytes[CbAt(x, y)] = samples.b;
        bytes[CrAt(x, y)] = samples.c;
    }
};

}  // namespace frame_tests
