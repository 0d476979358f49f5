// A picture pasted from the clipboard, for instance a frame that capture
// software copied, decoded through the Windows Imaging Component like a file.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Picture.h"

namespace fw {

struct PastedPicture {
    PictureRead read;
    std::wstring name;  // the file's path for a copied file, otherwise "Pasted picture"
};

// What the clipboard holds, in this order: a PNG (the registered "PNG"
// format, which browsers and capture programs put there), a bitmap (CF_DIB,
// which the system also makes from any other bitmap format), or the first of
// a list of copied files (CF_HDROP). `owner` is the window that opens the
// clipboard.
PastedPicture PastePicture(HWND owner);

// A CF_DIB (a BMP file without its 14-byte file header) as a BMP file: the
// header put in front, with the offset of the pixels worked out from the
// DIB's own header, its colour masks and its colour table. Empty when the
// DIB's header is not one of the known sizes or says more than `size` bytes.
std::vector<std::uint8_t> BmpFileFromDib(const std::uint8_t* dib, std::size_t size);

}  // namespace fw
