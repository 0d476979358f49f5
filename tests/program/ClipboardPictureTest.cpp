// A clipboard bitmap (CF_DIB) made a BMP file again: the file header's offset
// to the pixels, worked out from the DIB's own header, masks and colour
// table; and headers that do not fit their bytes refused, never read beyond.
// A list of files, copied or dropped, read only when it ends within its block.
#include "framework/ClipboardPicture.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/DroppedFiles.h"
#include "framework/ModulePath.h"
#include "harness/ProcessFiles.h"

namespace {

// Builds DIBs and DROPFILES blocks byte by byte, hands them to the framework's readers and
// compares what comes back. A picture goes through Dib, and Shortened where it must be cut, into
// fw::BmpFileFromDib, and U32At reads the fields of the file header that comes out. A file list
// goes through Wide or Narrow and FileList into a global memory block for fw::FilesOf. In both
// tables a refused input shows as an empty result, so accepted and refused cases run through one
// loop.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Copied, not read through a cast pointer, since offsets 2, 6 and 10 are not multiples of
    // four. Four bytes must be there from `at` on; nothing here checks it.
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// A DIB: a header of `headerSize` bytes (the start of it filled in), then
// `rest` bytes of masks, colours and pixels.
std::vector<std::uint8_t> Dib(std::uint32_t headerSize, std::uint16_t bitCount, std::uint32_t compression,
                              std::uint32_t coloursUsed, std::size_t rest) {
    std::vector<std::uint8_t> dib(headerSize + rest, 0);
    std::memcpy(&dib[0], &headerSize, 4);
    // The 12-byte OS/2 header has its bit count at byte 10 and no fields for compression or a
    // colour count, so those two arguments are dropped.
    if (headerSize == 12) {
        std::memcpy(&dib[10], &bitCount, 2);
    } else {
        // The 40-byte header's places, which the V4 and V5 headers keep. The last field ends at
        // byte 36, so the header and `rest` together must reach that far.
        std::memcpy(&dib[14], &bitCount, 2);
        std::memcpy(&dib[16], &compression, 4);
        std::memcpy(&dib[32], &coloursUsed, 4);
    }
    return dib;
}

std::vector<std::uint8_t> Shortened(std::vector<std::uint8_t> bytes, std::size_t size) {
    // Cut after building, because Dib writes up to byte 36 and could not make a 20-byte block
    // itself.
    bytes.resize(size);
    return bytes;
}

TEST(ClipboardPicture, ABmpFilesOwnDibGivesTheSameFileBack) {
    const std::vector<std::uint8_t> file =
        testing_support::FileBytes(fw::ModuleFolder(nullptr) + L"\\test-pictures\\rgb.bmp");
    // 14 bytes of file header and 40 of DIB header. The assertion also stops a missing picture
    // from sending begin() + 14 past the end.
    ASSERT_GT(file.size(), 54u);
    const std::vector<std::uint8_t> dib(file.begin() + 14, file.end());
    EXPECT_EQ(fw::BmpFileFromDib(dib.data(), dib.size()), file);
}

TEST(ClipboardPicture, ThePixelsStartAfterHeaderMasksAndColours) {
    // Offsets are written as sums: 256 colours of four bytes are 1024, 16 are 64, and 16 OS/2
    // colours of three bytes are 48. The count 0xFFFFFFFF times four wraps to 0xFFFFFFFC in 32
    // bits, which would move the offset back by four instead of beyond the block.
    const struct {
        const char* what;
        std::vector<std::uint8_t> dib;
        std::uint32_t offset;  // 0: refused
    } cases[] = {
        {"24-bit", Dib(40, 24, BI_RGB, 0, 12), 14 + 40},
        {"8-bit, a full colour table", Dib(40, 8, BI_RGB, 0, 1024 + 4), 14 + 40 + 1024},
        {"8-bit, 16 colours used", Dib(40, 8, BI_RGB, 16, 64 + 4), 14 + 40 + 64},
        {"32-bit with three masks after the header", Dib(40, 32, BI_BITFIELDS, 0, 12 + 4), 14 + 40 + 12},
        {"32-bit with four masks after the header", Dib(40, 32, 6, 0, 16 + 4), 14 + 40 + 16},
        {"a V5 header holds its masks", Dib(124, 32, BI_BITFIELDS, 0, 4), 14 + 124},
        {"a V4 header", Dib(108, 24, BI_RGB, 0, 4), 14 + 108},
        {"an OS/2 header, colours of three bytes", Dib(12, 4, 0, 0, 48 + 4), 14 + 12 + 48},
        {"a header of an unknown size", Dib(41, 24, BI_RGB, 0, 12), 0},
        {"a colour table beyond the bytes", Dib(40, 8, BI_RGB, 0, 100), 0},
        {"a colour count that would overflow", Dib(40, 24, BI_RGB, 0xFFFFFFFF, 100), 0},
        {"fewer bytes than the header", Shortened(Dib(40, 24, BI_RGB, 0, 0), 20), 0},
        {"three bytes", {40, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> file = fw::BmpFileFromDib(c.dib.data(), c.dib.size());
        // Zero can stand for refusal because an accepted offset is at least 14. The reads below
        // would run off an empty vector.
        if (c.offset == 0) {
            EXPECT_TRUE(file.empty());
            continue;
        }
        ASSERT_EQ(file.size(), 14 + c.dib.size());
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(U32At(file, 2), file.size());
        // The two reserved 16-bit fields, read as one.
        EXPECT_EQ(U32At(file, 6), 0u);
        EXPECT_EQ(U32At(file, 10), c.offset);
        EXPECT_TRUE(std::equal(c.dib.begin(), c.dib.end(), file.begin() + 14));
    }
    EXPECT_TRUE(fw::BmpFileFromDib(nullptr, 40).empty());
}

// A DROPFILES block: its header, saying where the names start and whether
// they are wide, then `names` as they are.
std::vector<std::uint8_t> FileList(std::uint32_t offset, bool wide, const std::vector<std::uint8_t>& names) {
    // The offset counts from the start of the block, header included.
    const DROPFILES header{offset, {}, FALSE, wide ? TRUE : FALSE};
    std::vector<std::uint8_t> block(sizeof(header) + names.size());
    std::memcpy(block.data(), &header, sizeof(header));
    std::copy(names.begin(), names.end(), block.begin() + sizeof(header));
    return block;
}

std::vector<std::uint8_t> Wide(const std::wstring& text) {
    // Sized by the string's length, so NULs inside and at the end are copied, but not the
    // terminator that std::wstring adds.
    std::vector<std::uint8_t> bytes(text.size() * sizeof(wchar_t));
    std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> Narrow(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(DroppedFiles, AListIsReadOnlyWhenItEndsWithinItsBlock) {
    using namespace std::string_literals;
    // The s suffix keeps the NULs; a plain literal would end at the first. 8 + 1 + 10 + 2
    // characters make 42 bytes.
    const std::vector<std::uint8_t> two = Wide(L"C:\\a.png\0D:\\b b.jpg\0\0"s);
    const struct {
        const char* what;
        std::vector<std::uint8_t> block;
        std::vector<std::wstring> files;
    } cases[] = {
        {"wide names, as Explorer lists them",
         FileList(sizeof(DROPFILES), true, two),
         {L"C:\\a.png", L"D:\\b b.jpg"}},
        {"narrow names", FileList(sizeof(DROPFILES), false, Narrow("C:\\a.png\0\0"s)), {L"C:\\a.png"}},
        {"names after a gap",
         FileList(sizeof(DROPFILES) + 6, true, Narrow("xyzxyz" + std::string(two.begin(), two.end()))),
         {L"C:\\a.png", L"D:\\b b.jpg"}},
        {"no names", FileList(sizeof(DROPFILES), true, Wide(L"\0\0"s)), {}},
        {"a lone NUL, which a shell may read past", FileList(sizeof(DROPFILES), true, Wide(L"\0"s)), {}},
        {"names far beyond the block", FileList(100000000, true, two), {}},
        {"names starting at the block's end", FileList(sizeof(DROPFILES) + two.size(), true, two), {}},
        {"wide names without the list's end",
         FileList(sizeof(DROPFILES), true, Wide(L"C:\\a.png\0D:\\b"s)),
         {}},
        {"a wide name without its NUL", FileList(sizeof(DROPFILES), true, Wide(L"C:\\a.png"s)), {}},
        {"a wide list cut in its last NUL", FileList(sizeof(DROPFILES), true, Narrow("a\0\0\0\0"s)), {}},
        {"narrow names without the list's end",
         FileList(sizeof(DROPFILES), false, Narrow("C:\\a.png\0"s)),
         {}},
        {"a block shorter than its header", Narrow("\x14\0\0\0\0\0"s), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, c.block.size());
        ASSERT_NE(block, nullptr);
        std::memcpy(::GlobalLock(block), c.block.data(), c.block.size());
        ::GlobalUnlock(block);
        // With slack after the bytes, a read past the end could go unseen and the cut-off lists
        // would prove nothing.
        ASSERT_EQ(::GlobalSize(block), c.block.size()) << "no room beyond the bytes given";
        EXPECT_EQ(fw::FilesOf(static_cast<HDROP>(block)), c.files);
        ::GlobalFree(block);
    }
    EXPECT_TRUE(fw::FilesOf(nullptr).empty());
}

}  // namespace
