/*
 * Reads a DirectShow media type into a VideoFormat, or refuses it. HeaderOf checks the major type,
 * the format block and its length before it casts, and gives VideoFormatOf and DeclaredSizeOf one
 * view of both header kinds. VideoFormatOf then demands a known subtype and sizes that agree with
 * it, while DeclaredSizeOf takes any subtype and SubtypePreference needs no header at all. Nothing
 * here keeps or frees the media type.
 */
#include "capture/MediaFormat.h"

#include <amvideo.h>
#include <dvdmedia.h>
#include <uuids.h>

#include <climits>
#include <cstdlib>

namespace capture {
namespace {

// The colour fields that VIDEOINFOHEADER2 carries in dwControlFlags when
// AMCONTROL_COLORINFO_PRESENT is set: DXVA_ExtendedFormat without its first
// eight bits, so its nominal range at bits 12 to 14 and its transfer matrix
// at bits 15 to 17.
constexpr DWORD kRangeShift = 12;
constexpr DWORD kMatrixShift = 15;
constexpr DWORD kThreeBits = 0x7;
constexpr DWORD kRangeFull = 1;    // DXVA_NominalRange_0_255
constexpr DWORD kRangeStudio = 2;  // DXVA_NominalRange_16_235
constexpr DWORD kMatrixBt709 = 1;  // DXVA_VideoTransferMatrix_BT709
constexpr DWORD kMatrixBt601 = 2;  // DXVA_VideoTransferMatrix_BT601

// What the two header kinds have in common. `bitmap` points into the media type's format block, so
// it is good only while that type is alive and unchanged.
struct VideoHeader {
    const BITMAPINFOHEADER* bitmap = nullptr;
    std::int64_t frameInterval = 0;
    DWORD controlFlags = 0;  // VIDEOINFOHEADER2 only
};

std::optional<VideoHeader> HeaderOf(const AM_MEDIA_TYPE& type) {
    if (type.majortype != MEDIATYPE_Video || type.pbFormat == nullptr) {
        return std::nullopt;
    }
    if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const auto* header = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
        // This header kind has no control flags; 0 leaves AMCONTROL_COLORINFO_PRESENT unset, so
        // ReadColour changes nothing.
        return VideoHeader{&header->bmiHeader, header->AvgTimePerFrame, 0};
    }
    if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const auto* header = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
        return VideoHeader{&header->bmiHeader, header->AvgTimePerFrame, header->dwControlFlags};
    }
    return std::nullopt;
}

std::optional<PixelFormat> PixelFormatOf(const GUID& subtype) {
    if (subtype == MEDIASUBTYPE_NV12) {
        return PixelFormat::Nv12;
    }
    if (subtype == MEDIASUBTYPE_YUY2) {
        return PixelFormat::Yuy2;
    }
    if (subtype == MEDIASUBTYPE_RGB32) {
        return PixelFormat::Rgb32;
    }
    return std::nullopt;
}

// Bits per pixel averaged over the frame: NV12 has 8 of luma and one 16-bit chroma pair for four
// pixels, 8 + 4 = 12.
WORD BitCountOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::Nv12:
            return 12;
        case PixelFormat::Yuy2:
            return 16;
        case PixelFormat::Rgb32:
            break;
    }
    return 32;
}

void ReadColour(DWORD controlFlags, VideoFormat& format) {
    if ((controlFlags & AMCONTROL_COLORINFO_PRESENT) == 0) {
        return;
    }
    // With 0xA000 in the flags, the range is (0xA000 >> 12) & 7 = 2, studio, and the matrix
    // (0xA000 >> 15) & 7 = 1, BT.709. Values not listed become Unknown, which RangeOf and MatrixOf
    // later replace by their defaults.
    const DWORD range = (controlFlags >> kRangeShift) & kThreeBits;
    const DWORD matrix = (controlFlags >> kMatrixShift) & kThreeBits;
    format.range = range == kRangeFull     ? ColourRange::Full
                   : range == kRangeStudio ? ColourRange::Studio
                                           : ColourRange::Unknown;
    format.matrix = matrix == kMatrixBt709   ? ColourMatrix::Bt709
                    : matrix == kMatrixBt601 ? ColourMatrix::Bt601
                                             : ColourMatrix::Unknown;
}

}  // namespace

std::optional<VideoFormat> VideoFormatOf(const AM_MEDIA_TYPE& type) {
    const std::optional<VideoHeader> header = HeaderOf(type);
    const std::optional<PixelFormat> pixels = PixelFormatOf(type.subtype);
    if (!header || !pixels) {
        return std::nullopt;
    }
    const BITMAPINFOHEADER& bitmap = *header->bitmap;
    const LONG fullWidth = bitmap.biWidth;
    // The absolute value of LONG_MIN does not fit a LONG, so that height becomes 0 and the range
    // test below refuses it. Other negative heights are valid: they mark rows stored from the top.
    const LONG fullHeight = bitmap.biHeight == LONG_MIN ? 0 : std::labs(bitmap.biHeight);
    if (fullWidth <= 0 || fullWidth > kLargestSide || fullHeight <= 0 || fullHeight > kLargestSide ||
        bitmap.biBitCount != BitCountOf(*pixels)) {
        return std::nullopt;
    }
    VideoFormat format;
    format.pixels = *pixels;
    // The whole buffer is the picture: a capture type's rcTarget, where set,
    // is its full size, and the planes follow each other by the buffer's size.
    format.width = static_cast<int>(fullWidth);
    format.height = static_cast<int>(fullHeight);
    const auto width = static_cast<std::size_t>(fullWidth);
    switch (*pixels) {
        case PixelFormat::Nv12:
            format.stride = width;
            break;
        case PixelFormat::Yuy2:
            // Rounds up to the four-byte rows of a DIB; an even width is there already, as 642 * 2
            // = 1284 shows.
            format.stride = (width * 2 + 3) / 4 * 4;
            break;
        case PixelFormat::Rgb32:
            format.stride = width * 4;
            // A DIB with a positive height lists its rows from the bottom.
            format.bottomUp = bitmap.biHeight > 0;
            break;
    }
    // PictureOfFrame would give only empty pictures for these sizes, so they are refused before a
    // connection is made on them.
    if ((*pixels != PixelFormat::Rgb32 && format.width % 2 != 0) ||
        (*pixels == PixelFormat::Nv12 && format.height % 2 != 0)) {
        return std::nullopt;
    }
    // A negative interval becomes 0, so a format read here never carries one.
    format.frameInterval = header->frameInterval > 0 ? header->frameInterval : 0;
    ReadColour(header->controlFlags, format);
    return format;
}

std::optional<int> SubtypePreference(const AM_MEDIA_TYPE& type) {
    if (type.majortype != MEDIATYPE_Video) {
        return std::nullopt;
    }
    const std::optional<PixelFormat> pixels = PixelFormatOf(type.subtype);
    // The enum's own values are the ranking, so PixelFormat must keep its three members at 0, 1
    // and 2 in order of preference; 3 then puts the other video subtypes last.
    return pixels ? static_cast<int>(*pixels) : 3;
}

// Looser than VideoFormatOf: subtype, bit count and upper size limit go unchecked, and the
// interval is passed on as declared, so no buffer should be sized by the result.
std::optional<DeclaredSize> DeclaredSizeOf(const AM_MEDIA_TYPE& type) {
    const std::optional<VideoHeader> header = HeaderOf(type);
    if (!header || header->bitmap->biWidth <= 0 || header->bitmap->biHeight == 0 ||
        header->bitmap->biHeight == LONG_MIN) {
        return std::nullopt;
    }
    return DeclaredSize{static_cast<int>(header->bitmap->biWidth),
                        static_cast<int>(std::labs(header->bitmap->biHeight)), header->frameInterval};
}

const wchar_t* PixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::Nv12:
            return L"NV12";
        case PixelFormat::Yuy2:
            return L"YUY2";
        case PixelFormat::Rgb32:
            break;
    }
    return L"RGB32";
}

}  // namespace capture
