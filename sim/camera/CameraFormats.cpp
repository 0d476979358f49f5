/*
 * Builds the camera's table of eight formats and describes its entries in DirectShow's structures.
 * The table and its media types are each built on first use and then kept, so callers can hold
 * references to them. An offer is known by its index, which OfferOf finds for a requested type and
 * which fits both lists. Order therefore matters: where a request leaves something open, the
 * earliest matching entry wins.
 */
#include "sim/camera/CameraFormats.h"

#include <amvideo.h>
#include <uuids.h>

namespace sim {
namespace {

// A format's four letters as BITMAPINFOHEADER's biCompression holds them.
constexpr DWORD FourCc(const char (&code)[5]) {
    // The first letter goes in the lowest byte, so "NV12" becomes 0x3231564E. The step through
    // unsigned char keeps a negative char from spreading its sign into the higher bytes.
    return static_cast<DWORD>(static_cast<unsigned char>(code[0])) |
           static_cast<DWORD>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<DWORD>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<DWORD>(static_cast<unsigned char>(code[3])) << 24;
}

constexpr DWORD kNv12 = FourCc("NV12");
constexpr DWORD kYuy2 = FourCc("YUY2");

capture::MediaType TypeOf(const CameraFormat& format) {
    VIDEOINFOHEADER header{};
    header.AvgTimePerFrame = format.Interval();
    header.dwBitRate =
        static_cast<DWORD>(format.FrameBytes() * 8 * static_cast<std::size_t>(format.framesPerSecond));
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = format.width;
    header.bmiHeader.biHeight = format.height;
    header.bmiHeader.biPlanes = 1;
    // Average bits per pixel: NV12 has 8 of luma and 4 of chroma, which each 2 x 2 block shares.
    header.bmiHeader.biBitCount = format.nv12 ? 12 : 16;
    header.bmiHeader.biCompression = format.nv12 ? kNv12 : kYuy2;
    header.bmiHeader.biSizeImage = static_cast<DWORD>(format.FrameBytes());

    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Video;
    type.subtype = format.nv12 ? MEDIASUBTYPE_NV12 : MEDIASUBTYPE_YUY2;
    type.bFixedSizeSamples = TRUE;
    type.lSampleSize = header.bmiHeader.biSizeImage;
    type.formattype = FORMAT_VideoInfo;
    type.cbFormat = sizeof header;
    // Points at the local header, so this type must not outlive the function.
    type.pbFormat = reinterpret_cast<BYTE*>(&header);
    capture::MediaType owned;
    owned.Assign(type);
    return owned;
}

}  // namespace

const std::vector<CameraFormat>& CameraFormats() {
    static const std::vector<CameraFormat> formats = [] {
        std::vector<CameraFormat> list;
        // The nesting sets the order: subtype, then size, then rate. Index 0 is NV12 1920 x 1080
        // at 60, index 4 the same in YUY2.
        for (const bool nv12 : {true, false}) {
            for (const int height : {1080, 720}) {
                for (const int rate : {60, 30}) {
                    list.push_back(CameraFormat{nv12, height == 1080 ? 1920 : 1280, height, rate});
                }
            }
        }
        return list;
    }();
    return formats;
}

const std::vector<capture::MediaType>& CameraMediaTypes() {
    static const std::vector<capture::MediaType> types = [] {
        std::vector<capture::MediaType> list;
        for (const CameraFormat& format : CameraFormats()) {
            list.push_back(TypeOf(format));
        }
        return list;
    }();
    return types;
}

std::optional<std::size_t> OfferOf(const AM_MEDIA_TYPE& type) {
    const std::vector<CameraFormat>& formats = CameraFormats();
    if (type.majortype != MEDIATYPE_Video && type.majortype != GUID_NULL) {
        return std::nullopt;
    }
    const bool anySubtype = type.subtype == GUID_NULL;
    if (!anySubtype && type.subtype != MEDIASUBTYPE_NV12 && type.subtype != MEDIASUBTYPE_YUY2) {
        return std::nullopt;
    }
    const bool nv12 = type.subtype == MEDIASUBTYPE_NV12;
    const bool described = type.formattype == FORMAT_VideoInfo && type.pbFormat != nullptr &&
                           type.cbFormat >= sizeof(VIDEOINFOHEADER);
    // GUID_NULL leaves the format open, but a FORMAT_VideoInfo block that is missing or too short
    // is refused rather than taken as open.
    if (type.formattype != GUID_NULL && !described) {
        return std::nullopt;
    }
    const auto* header = described ? reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat) : nullptr;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const CameraFormat& format = formats[i];
        if (!anySubtype && format.nv12 != nv12) {
            continue;
        }
        if (header == nullptr) {
            return i;
        }
        // A height below zero asks for the same rows from the top, which Y'CbCr always is.
        const LONG height =
            header->bmiHeader.biHeight < 0 ? -header->bmiHeader.biHeight : header->bmiHeader.biHeight;
        // The interval must match exactly: 10'000'000 / 60 truncates to 166666, so 166667 finds
        // nothing. Zero leaves the rate open and gives the 60 entry.
        if (header->bmiHeader.biWidth == format.width && height == format.height &&
            (header->AvgTimePerFrame == 0 || header->AvgTimePerFrame == format.Interval())) {
            return i;
        }
    }
    return std::nullopt;
}

VIDEO_STREAM_CONFIG_CAPS CapsOf(const CameraFormat& format) {
    VIDEO_STREAM_CONFIG_CAPS caps{};
    caps.guid = FORMAT_VideoInfo;
    caps.VideoStandard = 0;
    caps.InputSize = {format.width, format.height};
    caps.MinCroppingSize = caps.MaxCroppingSize = caps.InputSize;
    caps.CropGranularityX = caps.CropGranularityY = 1;
    caps.CropAlignX = caps.CropAlignY = 1;
    caps.MinOutputSize = caps.MaxOutputSize = caps.InputSize;
    caps.OutputGranularityX = caps.OutputGranularityY = 1;
    caps.MinFrameInterval = caps.MaxFrameInterval = format.Interval();
    // The largest offer, YUY2 1920 x 1080 at 60, makes 4147200 * 8 * 60 = 1990656000, just within
    // a LONG's 2147483647; check this before adding a larger or faster format.
    const LONG bits =
        static_cast<LONG>(format.FrameBytes() * 8 * static_cast<std::size_t>(format.framesPerSecond));
    caps.MinBitsPerSecond = caps.MaxBitsPerSecond = bits;
    return caps;
}

}  // namespace sim
