// Pictures through the Windows Imaging Component: each format the key
// preview takes decoded to the pixels it holds, bad input refused with a
// clear message, and PNG written with its alpha; and the shadow fixture, on
// which today's fit keys the subject's shirt and the fit that keeps the
// subject does not.
#include "framework/Picture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "TestSupport.h"
#include "framework/portable/PictureHeader.h"
#include "settings/key/KeyMarkFit.h"
#include "settings/key/KeyedColours.h"
#include "settings/key/SampleArea.h"
#include "harness/HostilePictures.h"

namespace {

using testing_support::BmpHeaderOnly;
using testing_support::FileBytes;
using testing_support::PicturePath;
using testing_support::WriteBytes;

// The names in a folder, sorted: what a write left there.
std::vector<std::wstring> FileNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // FindFirstFileW already delivers the first entry, so the loop below takes the name before it
    // asks for the next one. The pattern matches folders as well as files, which lets a test see a
    // folder that stands where a file should go.
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that cannot be searched gives an empty list, so a test that expects names there
    // fails on the comparison.
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // The order in which entries are found depends on the file system; sorted, they can be
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The fields stand in the byte order of Picture::bgra, blue first, and so do the initialisers in
// kPixels. The defaulted comparison covers all four channels, so a wrong alpha fails a test just
// as a wrong colour does.
struct Bgra {
    std::uint8_t b, g, r, a;
    bool operator==(const Bgra&) const = default;
};

// GoogleTest uses this to print a pixel when a comparison fails. The channels are widened to int
// because a stream would write a std::uint8_t as a character; red is printed first although blue
// is stored first.
std::ostream& operator<<(std::ostream& os, const Bgra& p) {
    return os << "RGB(" << int{p.r} << ", " << int{p.g} << ", " << int{p.b} << ") alpha " << int{p.a};
}

// Rows are Stride() bytes apart and pixels 4 bytes apart. Nothing is checked against the buffer
// here, so callers assert the picture's size before they ask for a pixel.
Bgra PixelAt(const fw::Picture& picture, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &picture.bgra[y * picture.Stride() + x * 4];
    return Bgra{p[0], p[1], p[2], p[3]};
}

// What scripts/make_key_fixtures.sh puts into each lossless picture.
const Bgra kPixels[8] = {
    {0, 0, 255, 255}, {0, 255, 0, 255},     {255, 0, 0, 255},   {255, 255, 255, 255},
    {0, 0, 0, 255},   {128, 128, 128, 255}, {30, 200, 10, 255}, {120, 5, 250, 255},
};

// Compares a read with the 4 x 2 fixture. With `alphas` null the opaque alphas of kPixels are
// expected; otherwise it must point to 8 values, one for each pixel in row order. A failed ASSERT
// leaves just this helper, so the calling test carries on with its next check.
void ExpectFixturePixels(const fw::PictureRead& read, const std::uint8_t* alphas = nullptr) {
    ASSERT_TRUE(read.picture.has_value()) << read.message;
    const fw::Picture& picture = *read.picture;
    ASSERT_EQ(picture.width, 4u);
    ASSERT_EQ(picture.height, 2u);
    // 4 x 2 pixels of 4 bytes make 32, with no padding between rows. This has to hold before
    // PixelAt reads from the buffer.
    ASSERT_EQ(picture.bgra.size(), 32u);
    for (std::uint32_t i = 0; i < 8; ++i) {
        Bgra expected = kPixels[i];
        if (alphas != nullptr) {
            expected.a = alphas[i];
        }
        // The index runs along the rows: i = 5 is column 5 % 4 = 1 of row 5 / 4 = 1, where kPixels
        // holds the grey (128, 128, 128).
        EXPECT_EQ(PixelAt(picture, i % 4, i / 4), expected) << "pixel " << i % 4 << ", " << i / 4;
    }
}

struct FormatCase {
    const wchar_t* file;
    const char* what;
};

const FormatCase kLossless[] = {
    {L"rgb8.png", "PNG, 8-bit RGB"}, {L"rgb16.png", "PNG, 16-bit RGB"}, {L"palette.png", "PNG, palette"},
    {L"rgb.bmp", "BMP, 24-bit"},     {L"palette.gif", "GIF"},           {L"rgb.tif", "TIFF, LZW"},
    {L"rgb.ico", "ICO, 32-bit"},
};

TEST(Picture, EachLosslessFormatGivesItsExactPixels) {
    for (const FormatCase& c : kLossless) {
        SCOPED_TRACE(c.what);
        // Each format goes through both entry points, from the path and from the file's bytes in
        // memory, and both must give the same pixels.
        ExpectFixturePixels(fw::DecodePictureFile(PicturePath(c.file)));
        const std::vector<std::uint8_t> bytes = FileBytes(PicturePath(c.file));
        // Stops at a fixture that is missing or unreadable, which would otherwise look like a
        // decoder's failure.
        ASSERT_FALSE(bytes.empty());
        ExpectFixturePixels(fw::DecodePictureBytes(bytes.data(), bytes.size()));
    }
    EXPECT_TRUE(testing_support::ComIsReleased());
}

// The size limit is applied to what the header declares, so the header reader must agree with the
// decoder on real files. If it read a smaller size than the decoder produces, a picture over the
// limit could get past it.
TEST(Picture, EachFormatsHeaderDeclaresTheSizeItDecodesTo) {
    for (const wchar_t* file : {L"rgb8.png", L"rgb16.png", L"palette.png", L"alpha.png", L"rgb.bmp",
                                L"palette.gif", L"rgb.tif", L"rgb.ico", L"rgb.jpg", L"cmyk.jpg"}) {
        SCOPED_TRACE(::testing::Message() << file);
        const std::vector<std::uint8_t> bytes = FileBytes(PicturePath(file));
        const fw::PictureRead read = fw::DecodePictureBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(read.picture.has_value()) << read.message;
        fw::MemoryPictureBytes source(bytes);
        EXPECT_EQ(fw::LargestDeclaredSize(source),
                  (fw::DeclaredSize{read.picture->width, read.picture->height}));
    }
}

TEST(Picture, AlphaComesThroughWithTheColourUnderIt) {
    // Fully transparent pixels keep their stored colour: that is what is keyed.
    const std::uint8_t alphas[8] = {255, 128, 0, 255, 64, 255, 0, 1};
    // Pixels 2 and 6 have alpha 0 and must still come back as pure blue and as (10, 200, 30) in
    // RGB. A decode through premultiplied alpha would turn both black, and would lose most of the
    // colour of pixel 7, whose alpha is 1.
    ExpectFixturePixels(fw::DecodePictureFile(PicturePath(L"alpha.png")), alphas);
}

TEST(Picture, JpegAndCmykJpegGiveTheirColour) {
    // One flat colour, (200, 60, 30); JPEG and the CMYK round trip may move
    // each channel a little.
    for (const wchar_t* file : {L"rgb.jpg", L"cmyk.jpg"}) {
        SCOPED_TRACE(::testing::Message() << file);
        const fw::PictureRead read = fw::DecodePictureFile(PicturePath(file));
        ASSERT_TRUE(read.picture.has_value()) << read.message;
        ASSERT_EQ(read.picture->width, 16u);
        ASSERT_EQ(read.picture->height, 16u);
        for (std::uint32_t y = 0; y < 16; ++y) {
            for (std::uint32_t x = 0; x < 16; ++x) {
                const Bgra p = PixelAt(*read.picture, x, y);
                // A tolerance of 4 lets red run from 196 to 204. ASSERT rather than EXPECT ends
                // the test at the first pixel that is off, instead of reporting up to 256 of them.
                ASSERT_NEAR(p.r, 200, 4) << p;
                ASSERT_NEAR(p.g, 60, 4) << p;
                ASSERT_NEAR(p.b, 30, 4) << p;
                // JPEG stores no alpha, so the decoder has to fill it in as opaque, and no
                // tolerance applies.
                ASSERT_EQ(p.a, 255);
            }
        }
    }
}

struct BadCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    fw::PictureError error;
    const wchar_t* says;  // a part of the message
};

// A BMP file's bitmap without its file header, as an ICO holds it.
std::vector<std::uint8_t> Dib(const std::vector<std::uint8_t>& bmp) {
    // A BMP file header is 14 bytes long. The input must be at least that long, or the first
    // iterator would lie past the end.
    return {bmp.begin() + 14, bmp.end()};
}

// Built when the test runs, because most cases are made from fixture files read here. The two cut
// PNGs end at different depths: 20 bytes stop after the width in IHDR, before the height, while
// dropping the last 30 takes away IEND and the end of the pixel data.
std::vector<BadCase> BadInputs() {
    using namespace testing_support;
    const std::vector<std::uint8_t> png = FileBytes(PicturePath(L"rgb8.png"));
    const std::vector<std::uint8_t> jpeg = FileBytes(PicturePath(L"rgb.jpg"));
    const std::vector<std::uint8_t> gif = FileBytes(PicturePath(L"palette.gif"));
    std::vector<std::uint8_t> corrupt = png;
    // The 8-byte signature, the 25 bytes of IHDR and the next chunk's length and type make 41, and
    // the last 12 bytes are IEND. Both ends stay intact, so the file is still recognised as a PNG.
    // A file shorter than 12 bytes would make the unsigned bound wrap round.
    for (std::size_t i = 41; i < corrupt.size() - 12; ++i) {
        corrupt[i] ^= 0x5A;  // the compressed pixels, past IHDR
    }
    const std::string text = "R,G,B\n0,255,0\n";
    // The message gives the picture's real size, not the raw header fields. A negative BMP height
    // means rows stored from the top, so -20000 reads as 20000, and INT32_MIN becomes 2147483648,
    // which no longer fits a signed 32-bit value. A bitmap inside an ICO declares twice its height
    // to make room for the mask, so 6000 is reported as 3000.
    return {
        {"an empty file", {}, fw::PictureError::Empty, L"empty"},
        {"a PNG cut short in its pixels",
         {png.begin(), png.end() - 30},
         fw::PictureError::Damaged,
         L"damaged or cut short"},
        {"a PNG cut short in its header",
         {png.begin(), png.begin() + 20},
         fw::PictureError::Damaged,
         L"damaged or cut short"},
        {"a PNG with garbled pixels", corrupt, fw::PictureError::Damaged, L"damaged or cut short"},
        {"text", {text.begin(), text.end()}, fw::PictureError::UnknownFormat, L"not a picture"},
        {"a BMP of 20000 x 10000 pixels", BmpHeaderOnly(20000, 10000), fw::PictureError::TooLarge,
         L"20000 x 10000 pixels, more than the 100 megapixels"},
        {"a BMP of one row over 100 megapixels", BmpHeaderOnly(100'000'001, 1), fw::PictureError::TooLarge,
         L"100 megapixels"},
        // Headers that declare a huge picture over a few bytes: refused from
        // the header, before a decoder that would decode every pixel it
        // declares (a JPEG's from 291 bytes) is made.
        {"a JPEG declaring 40000 x 40000", JpegDeclaring(jpeg, 40000, 40000), fw::PictureError::TooLarge,
         L"The picture is 40000 x 40000 pixels, more than the 100 megapixels that are taken."},
        {"a JPEG declaring 20000 x 20000", JpegDeclaring(jpeg, 20000, 20000), fw::PictureError::TooLarge,
         L"20000 x 20000 pixels, more than the 100 megapixels"},
        {"a CMYK JPEG declaring 65535 x 65535",
         JpegDeclaring(FileBytes(PicturePath(L"cmyk.jpg")), 65535, 65535), fw::PictureError::TooLarge,
         L"65535 x 65535 pixels, more than"},
        {"a PNG declaring 23200 x 23200 RGBA-16", PngDeclaring(png, 23200, 23200, 16, 6),
         fw::PictureError::TooLarge, L"23200 x 23200 pixels, more than"},
        {"a PNG declaring one row of 2^31 - 1", PngDeclaring(png, 0x7FFFFFFF, 1, 8, 2),
         fw::PictureError::TooLarge, L"2147483647 x 1 pixels, more than"},
        {"a GIF whose logical screen is 65535 x 65535", GifDeclaring(gif, 65535, 65535, 4, 2),
         fw::PictureError::TooLarge, L"65535 x 65535 pixels, more than"},
        {"a GIF whose frame is 20000 x 20000", GifDeclaring(gif, 4, 2, 20000, 20000),
         fw::PictureError::TooLarge, L"20000 x 20000 pixels, more than"},
        {"a TIFF of 100000 x 100000", TiffDeclaring(FileBytes(PicturePath(L"rgb.tif")), 100000, 100000),
         fw::PictureError::TooLarge, L"100000 x 100000 pixels, more than"},
        {"a BMP of 20000 rows from the top", BmpHeaderOnly(20000, -20000), fw::PictureError::TooLarge,
         L"20000 x 20000 pixels, more than"},
        {"a BMP of the lowest height", BmpHeaderOnly(1, INT32_MIN), fw::PictureError::TooLarge,
         L"1 x 2147483648 pixels, more than"},
        {"a BMP of a width below zero", BmpHeaderOnly(-10, 10), fw::PictureError::Damaged,
         L"The picture is damaged: its width is below zero."},
        {"an ICO of a PNG declaring 30000 x 30000", IcoOf(PngDeclaring(png, 30000, 30000, 8, 6)),
         fw::PictureError::TooLarge, L"30000 x 30000 pixels, more than"},
        {"an ICO of a bitmap of 100000 x 3000", IcoOf(Dib(BmpHeaderOnly(100000, 6000))),
         fw::PictureError::TooLarge, L"100000 x 3000 pixels, more than"},
        {"an ICO of a bitmap of a width below zero", IcoOf(Dib(BmpHeaderOnly(-16, 32))),
         fw::PictureError::Damaged, L"width is below zero"},
    };
}

TEST(Picture, BadInputIsRefusedWithAClearMessage) {
    const testing_support::TempFolder folder(L"qrt48-pictures");
    for (const BadCase& c : BadInputs()) {
        SCOPED_TRACE(c.what);
        const std::wstring path = folder.Path() + L"\\bad.bin";
        WriteBytes(path, c.bytes);
        // Both reads are made before the loop body runs, so the file and the memory decode are
        // held to the same error and the same message. For the empty file, a size of 0 comes with
        // a data pointer that may be null.
        for (const fw::PictureRead& read :
             {fw::DecodePictureFile(path), fw::DecodePictureBytes(c.bytes.data(), c.bytes.size())}) {
            EXPECT_FALSE(read.picture.has_value());
            EXPECT_EQ(read.error, c.error);
            EXPECT_NE(read.message.find(c.says), std::wstring::npos) << testing::PrintToString(read.message);
        }
    }
    const fw::PictureRead missing = fw::DecodePictureFile(folder.Path() + L"\\no such picture.png");
    EXPECT_EQ(missing.error, fw::PictureError::CannotOpen);
    EXPECT_NE(missing.message.find(L"cannot be opened: "), std::wstring::npos);
    // A folder's path exists but cannot be read as a file; it gives the same error as a missing
    // file.
    EXPECT_EQ(fw::DecodePictureFile(folder.Path()).error, fw::PictureError::CannotOpen);
    // A null pointer counts as empty input even when the size given with it is not 0, so it must
    // be tested before the bytes are touched.
    EXPECT_EQ(fw::DecodePictureBytes(nullptr, 10).error, fw::PictureError::Empty);
    EXPECT_TRUE(testing_support::ComIsReleased());
}

// Every alpha from 0 to 255 under varied colours, transparent ones included.
fw::Picture Gradient(std::uint32_t width, std::uint32_t height) {
    fw::Picture picture{width, height, {}};
    for (std::uint32_t i = 0; i < width * height; ++i) {
        // The casts keep the low 8 bits, so the channels wrap at different rates. Pixel 200 gets
        // blue 1400 mod 256 = 120, green 55, red 6203 mod 256 = 59 and alpha 200. Alpha equals the
        // index, so a picture needs 256 pixels to hold each value.
        picture.bgra.insert(picture.bgra.end(),
                            {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i * 31 + 3), static_cast<std::uint8_t>(i)});
    }
    return picture;
}

TEST(Picture, PngKeepsEveryByteAlphaIncluded) {
    // 32 x 8 is exactly 256 pixels, so each alpha from 0 to 255 occurs once.
    const fw::Picture picture = Gradient(32, 8);
    std::vector<std::uint8_t> png;
    std::wstring message;
    ASSERT_TRUE(fw::EncodePng(picture, png, message)) << message;
    ASSERT_GT(png.size(), 8u);
    // A PNG starts with the byte 0x89, which is not text; the three letters follow it.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    const fw::PictureRead back = fw::DecodePictureBytes(png.data(), png.size());
    ASSERT_TRUE(back.picture.has_value()) << back.message;
    EXPECT_EQ(back.picture->width, 32u);
    EXPECT_EQ(back.picture->height, 8u);
    EXPECT_EQ(back.picture->bgra, picture.bgra);

    const testing_support::TempFolder folder(L"qrt48-png");
    const std::wstring path = folder.Path() + L"\\mask.png";
    WriteBytes(path, {1, 2, 3});             // replaced whole
    WriteBytes(path + L".partial", {9, 9});  // a file of the user's, whatever its name
    ASSERT_TRUE(fw::WritePngFile(picture, path, message)) << message;
    const fw::PictureRead file = fw::DecodePictureFile(path);
    ASSERT_TRUE(file.picture.has_value()) << file.message;
    EXPECT_EQ(file.picture->bgra, picture.bgra);
    // The exact list shows two things at once: no temporary file of the writer is left over, and
    // the neighbour with the .partial name was not taken for one and removed.
    EXPECT_EQ(FileNames(folder.Path()), (std::vector<std::wstring>{L"mask.png", L"mask.png.partial"}));
    EXPECT_EQ(FileBytes(path + L".partial"), (std::vector<std::uint8_t>{9, 9}));
    EXPECT_TRUE(testing_support::ComIsReleased());
}

TEST(Picture, APngThatCannotBeMadeOrWrittenIsReported) {
    std::vector<std::uint8_t> png;
    std::wstring message;
    fw::Picture mismatched = Gradient(4, 4);
    // The buffer still holds 4 x 4 x 4 = 64 bytes while the size now claims 80, so an encoder that
    // trusted the height would read past the end.
    mismatched.height = 5;
    EXPECT_FALSE(fw::EncodePng(mismatched, png, message));
    EXPECT_FALSE(message.empty());
    // Cleared before each further attempt, so that a message left from the one before cannot
    // satisfy the check.
    message.clear();
    EXPECT_FALSE(fw::EncodePng(fw::Picture{}, png, message));
    EXPECT_FALSE(message.empty());

    const testing_support::TempFolder folder(L"qrt48-png");
    message.clear();
    EXPECT_FALSE(fw::WritePngFile(Gradient(4, 4), folder.Path() + L"\\no folder\\mask.png", message));
    EXPECT_NE(message.find(L"cannot be created"), std::wstring::npos);
    // A folder where the file should go: the PNG is made, the rename fails,
    // and nothing is left behind.
    const std::wstring taken = folder.Sub(L"taken.png");
    message.clear();
    EXPECT_FALSE(fw::WritePngFile(Gradient(4, 4), taken, message));
    EXPECT_NE(message.find(L"cannot be replaced"), std::wstring::npos);
    // FileNames lists folders too, so the one entry expected here is the folder itself, still in
    // place.
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::wstring>{L"taken.png"});
}

// studio-shadow.png: a backdrop lit unevenly with a shadow on it, and a
// subject whose green-grey shirt lies just beyond the backdrop's colours.
TEST(Picture, OnTheShadowFixtureTodaysFitHolesTheShirtAndTheFitThatKeepsItDoesNot) {
    const fw::PictureRead read = fw::DecodePictureFile(PicturePath(L"studio-shadow.png"));
    ASSERT_TRUE(read.picture) << testing::PrintToString(read.message);
    const fw::Picture& picture = *read.picture;
    // This view points into the buffer owned by `read`, which therefore has to outlive each fit
    // and count below.
    const settings::BgraPixels pixels{picture.bgra.data(), static_cast<int>(picture.width),
                                      static_cast<int>(picture.height), picture.Stride()};
    // Each rectangle is left, top, width and height. The shirt spans rows 44 to 96 and the
    // trousers start at row 97, so they meet without sharing a pixel: 45 x 53 + 37 x 23 = 3236 in
    // all.
    const std::vector<settings::SampleRect> shirtAndTrousers{{58, 44, 45, 53}, {62, 97, 37, 23}};
    const std::vector<std::vector<settings::SampleRect>> backdrops{
        {{110, 0, 50, 120}},                   // beside the subject, with the shadow
        {{0, 0, 50, 120}, {110, 0, 50, 120}},  // both sides
        {{0, 0, 160, 120}},                    // all of it, the subject marked within
    };
    for (const std::vector<settings::SampleRect>& backdrop : backdrops) {
        SCOPED_TRACE(::testing::Message() << backdrop.size() << " backdrop rectangles, the first "
                                          << backdrop[0].width << " wide");
        // The area knows the subject even though the first fit below is not told of it; that is
        // how the damage done by that fit can be counted.
        const settings::SampleArea area(pixels.width, pixels.height, backdrop, shirtAndTrousers);
        // Today's fit of the backdrop keys a visible part of the subject: its whole shirt.
        const settings::MarkedKeyFit today =
            settings::FitKeyToMarks(pixels, settings::SampleMarks{backdrop, {}});
        ASSERT_EQ(today.outcome, settings::FitOutcome::Fitted);
        const settings::SampleShares holed =
            settings::CountKeyedSamples(settings::KeyedColours(today.range), pixels, area);
        EXPECT_GT(holed.subjectKeyed, area.SubjectPixels() / 2) << "today's fit leaves the shirt";
        // With one rectangle and no subject, fitting to marks must give the same range as fitting
        // to that sample alone. The 160-wide backdrop is also a single rectangle but is left out
        // of this comparison.
        if (backdrop.size() == 1 && backdrop[0].width == 50) {
            EXPECT_EQ(today.range, settings::FitKeyToSample(pixels, backdrop[0]).range);
        }
        // The fit that keeps the subject: at most 0.1 % of it, and more than 99 % of the backdrop.
        const settings::MarkedKeyFit kept =
            settings::FitKeyToMarks(pixels, settings::SampleMarks{backdrop, shirtAndTrousers});
        ASSERT_EQ(kept.outcome, settings::FitOutcome::Fitted);
        // Multiplying instead of dividing keeps both limits exact in whole numbers. For 3236
        // subject pixels, 3 keyed ones pass (3000) and 4 do not (4000).
        EXPECT_LE(kept.subjectKeyed * 1000, kept.subjectPixels);
        EXPECT_GT(kept.backdropKeyed * 100, kept.backdropPixels * 99);
        // The fit reports its own counts; counting again with the finished range shows that they
        // describe the key actually returned.
        const settings::SampleShares counted =
            settings::CountKeyedSamples(settings::KeyedColours(kept.range), pixels, area);
        EXPECT_EQ(counted.subjectKeyed, kept.subjectKeyed);
        EXPECT_EQ(counted.backdropKeyed, kept.backdropKeyed);
        EXPECT_TRUE(kept.separable);
    }
}

}  // namespace
