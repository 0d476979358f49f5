/*
 * Copies the whole virtual desktop, all monitors together, into a Picture through GDI. The size is
 * checked against kMaxPicturePixels before any pixel memory is taken. BitBlt then draws the screen
 * into a DIB section, whose rows are copied into the picture's own buffer and made opaque. Each
 * failure leaves through Refused, with an error and a sentence in place of a picture.
 */
#include "framework/ScreenCapture.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "framework/Gdi.h"

namespace fw {
namespace {

PictureRead Refused(PictureError error, std::wstring message) {
    return PictureRead{std::nullopt, error, std::move(message)};
}

}  // namespace

PictureRead CaptureScreen() {
    // Below zero when a monitor stands left of the primary one, whose corner is (0, 0): -1920 for
    // one 1920 pixels wide.
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) {
        return Refused(PictureError::CannotOpen, L"The screen's size cannot be read.");
    }
    // Widened before multiplying, as the product of two ints could overflow and slip under the
    // limit.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > kMaxPicturePixels) {
        return Refused(PictureError::TooLarge, L"The screen is " + std::to_wstring(width) + L" x " +
                                                   std::to_wstring(height) +
                                                   L" pixels, more than the 100 megapixels that are taken.");
    }
    const CClientDC screen(nullptr);
    if (screen.GetSafeHdc() == nullptr) {
        return Refused(PictureError::CannotOpen, L"The screen cannot be read.");
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top, as a picture holds them
    info.bmiHeader.biPlanes = 1;
    // At 4 bytes a pixel a DIB row needs no padding to its 4-byte boundary, so the section's
    // layout equals the picture's and one memcpy takes it all.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject<HBITMAP> section(
        ::CreateDIBSection(screen.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (section.Get() == nullptr || bits == nullptr) {
        return Refused(PictureError::OutOfMemory, L"There is not enough memory to capture the screen.");
    }
    Picture picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    {
        const MemoryDC memory(screen.GetSafeHdc(), std::move(section), width, height);
        if (memory.GetSafeHdc() == nullptr ||
            !::BitBlt(memory.GetSafeHdc(), 0, 0, width, height, screen.GetSafeHdc(), left, top,
                      SRCCOPY | CAPTUREBLT)) {
            return Refused(PictureError::CannotOpen, L"The screen cannot be read.");
        }
        ::GdiFlush();
        try {
            picture.bgra.resize(static_cast<std::size_t>(pixels) * 4);
        } catch (const std::bad_alloc&) {
            return Refused(PictureError::OutOfMemory, L"There is not enough memory to capture the screen.");
        }
        // `bits` points into the section's memory, so the copy is made while the bitmap lives, and
        // after GdiFlush, since GDI may batch drawing.
        std::memcpy(picture.bgra.data(), bits, picture.bgra.size());
    }
    // The screen has no alpha; what GDI leaves in that byte is not the picture's.
    for (std::size_t i = 3; i < picture.bgra.size(); i += 4) {
        picture.bgra[i] = 255;
    }
    return PictureRead{std::move(picture), PictureError::None, {}};
}

}  // namespace fw
