/*
 * Turns what the clipboard holds into a decoded picture, or into an error with a message for the
 * user. PastePicture opens the clipboard for its own scope, takes the first of three formats that
 * is present, and passes the data on while the clipboard is still open. PNG bytes and copied files
 * go to the picture decoder as they are; a device-independent bitmap first gets a file header,
 * because the decoder expects a whole file. Failures travel in the returned PictureRead.
 */
#include "framework/ClipboardPicture.h"

#include <cstring>
#include <new>

#include "framework/DroppedFiles.h"
#include "framework/LockedMemory.h"

namespace fw {
namespace {

// The clipboard, open for reading while this lives. Not movable: no other
// program can use the clipboard while it is open, so it stays open for one
// scope's reading only.
class ClipboardOpen {
public:
    // Opening fails while another window has the clipboard open, so callers must ask IsOpen before
    // reading. The destructor closes only what was opened here.
    explicit ClipboardOpen(HWND owner) : m_open(::OpenClipboard(owner) != FALSE) {}
    ~ClipboardOpen() {
        if (m_open) {
            ::CloseClipboard();
        }
    }
    ClipboardOpen(const ClipboardOpen&) = delete;
    ClipboardOpen& operator=(const ClipboardOpen&) = delete;

    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

// Registering the same name again gives the same number, so one call serves the whole process.
// Zero means that the registration failed, and PastePicture then skips this format.
UINT PngFormat() {
    static const UINT format = ::RegisterClipboardFormatW(L"PNG");
    return format;
}

// Little-endian, put together byte by byte, so the address needs no alignment: 28 00 00 00 (hex)
// gives 40. Each byte is widened before its shift, which keeps the top one out of the sign bit of
// an int.
std::uint32_t ReadU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

void PutU32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

PictureRead Refused(PictureError error, std::wstring message) {
    return PictureRead{std::nullopt, error, std::move(message)};
}

PictureRead DecodeDib(const LockedMemory& memory) {
    if (memory.Data() == nullptr || memory.Size() == 0) {
        return Refused(PictureError::Empty, L"The bitmap on the clipboard is empty.");
    }
    const std::vector<std::uint8_t> file = BmpFileFromDib(memory.Data(), memory.Size());
    if (file.empty()) {
        return Refused(PictureError::Damaged,
                       L"The bitmap on the clipboard is damaged: its header does not fit it.");
    }
    return DecodePictureBytes(file.data(), file.size());
}

}  // namespace

std::vector<std::uint8_t> BmpFileFromDib(const std::uint8_t* dib, std::size_t size) {
    constexpr std::size_t kFileHeader = 14;
    constexpr std::uint32_t kCoreHeader = 12;  // BITMAPCOREHEADER: OS/2 style, RGB triples
    // The upper limit keeps the finished file's length within the header's 32-bit size field; the
    // lower one lets the header's own size be read.
    if (dib == nullptr || size < 4 || size > 0xFFFFFFFFu - kFileHeader) {
        return {};
    }
    const std::uint32_t headerSize = ReadU32(dib);
    const bool core = headerSize == kCoreHeader;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        return {};
    }
    // From here on, the fixed fields read below lie inside the data: the furthest ends at byte 36
    // of a header of at least 40 bytes.
    if (size < headerSize) {
        return {};
    }
    // The core header has 16-bit width and height, so its bit count comes four bytes earlier.
    const std::uint16_t bitCount = ReadU16(dib + (core ? 10 : 14));
    std::uint64_t masks = 0;
    std::uint64_t tableEntries = 0;
    if (core) {
        tableEntries = bitCount <= 8 ? 1u << bitCount : 0;
    } else {
        const std::uint32_t compression = ReadU32(dib + 16);
        const std::uint32_t coloursUsed = ReadU32(dib + 32);
        // Only the plain header is followed by its masks; the later ones hold them.
        if (headerSize == 40 && compression == BI_BITFIELDS) {
            masks = 12;
        } else if (headerSize == 40 && compression == 6) {  // BI_ALPHABITFIELDS
            masks = 16;
        }
        // A count of zero means a full table up to 8 bits per pixel, and no table above that.
        tableEntries = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? 1u << bitCount : 0);
    }
    // Worked out in 64 bits, so a huge colour count cannot wrap round and pass the check below.
    // With a 40-byte header, 8 bits per pixel and a count of zero, it is 14 + 40 + 256 * 4 = 1078;
    // at 24 bits it is 54.
    const std::uint64_t offset = kFileHeader + headerSize + masks + tableEntries * (core ? 3 : 4);
    if (offset > kFileHeader + size) {
        return {};
    }
    std::vector<std::uint8_t> file;
    try {
        file.resize(kFileHeader + size);
    } catch (const std::bad_alloc&) {
        return {};
    }
    file[0] = 'B';
    file[1] = 'M';
    // Bytes 6 to 9 are reserved and stay zero from the resize.
    PutU32(&file[2], static_cast<std::uint32_t>(file.size()));
    PutU32(&file[10], static_cast<std::uint32_t>(offset));
    std::memcpy(&file[kFileHeader], dib, size);
    return file;
}

PastedPicture PastePicture(HWND owner) {
    PastedPicture pasted{{}, L"Pasted picture"};
    // Declared before the LockedMemory objects, so it is destroyed after them: the handles from
    // GetClipboardData belong to the clipboard and must not be used once it is closed.
    const ClipboardOpen clipboard(owner);
    if (!clipboard.IsOpen()) {
        pasted.read = Refused(PictureError::CannotOpen,
                              L"The clipboard is in use by another program; try again in a moment.");
        return pasted;
    }
    // The first format present decides: if its data fails to decode, that error is returned and
    // the later formats are not tried.
    if (PngFormat() != 0 && ::IsClipboardFormatAvailable(PngFormat())) {
        const LockedMemory png(::GetClipboardData(PngFormat()));
        pasted.read = DecodePictureBytes(png.Data(), png.Size());
        return pasted;
    }
    if (::IsClipboardFormatAvailable(CF_DIB)) {
        const LockedMemory dib(::GetClipboardData(CF_DIB));
        pasted.read = DecodeDib(dib);
        return pasted;
    }
    if (::IsClipboardFormatAvailable(CF_HDROP)) {
        const std::vector<std::wstring> files = FilesOf(static_cast<HDROP>(::GetClipboardData(CF_HDROP)));
        // An empty list falls through to the refusal below.
        if (!files.empty()) {
            pasted.name = files.front();
            pasted.read = DecodePictureFile(files.front());
            return pasted;
        }
    }
    pasted.read = Refused(PictureError::UnknownFormat,
                          L"The clipboard holds no picture. Copy a picture or a picture file, then paste.");
    return pasted;
}

}  // namespace fw
