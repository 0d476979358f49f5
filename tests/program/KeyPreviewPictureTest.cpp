// The key preview's picture: from a file, a drop, the clipboard (PNG, a
// bitmap, a copied file; the button and Ctrl+V) and the screen; bad input
// refused with a message and the previous picture kept; its keyed pixels
// following the page's range; its backdrop and subject marked by mouse and
// keyboard, with the holes and the unkeyed backdrop striped; and "Fit to
// selection" filling the page's boxes, with nothing sent until Set.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "KeyPreviewTestSupport.h"
#include "PictureFiles.h"
#include "app/SettingsFileDialog.h"
#include "device/ResultMessages.h"
#include "harness/HostilePictures.h"

using namespace key_preview_testing;
using chroma_testing::kBottom;
using chroma_testing::kTop;
using testing_support::FileBytes;
using testing_support::ModalWatcher;
using testing_support::PicturePath;
using testing_support::PumpMessages;
using testing_support::WriteBytes;

namespace {

// A global memory block holding `bytes`, as the clipboard and a drop hand them over.
HGLOBAL GlobalOf(const void* bytes, std::size_t size) {
    // SetClipboardData wants movable memory, so the handle is returned rather than a pointer. This
    // helper does not free the block: whoever receives the handle takes over its ownership.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory != nullptr) {
        // A movable block has no fixed address until it is locked. The lock is given back straight
        // after the copy, as the clipboard requires of a block put on it.
        std::memcpy(::GlobalLock(memory), bytes, size);
        ::GlobalUnlock(memory);
    }
    // Null when the allocation failed. SetClipboardData then returns null too, so PutOnClipboard
    // reports the failure.
    return memory;
}

// A file list as Explorer makes it for a drop or a copy.
HGLOBAL FileList(const std::wstring& path) {
    // Room for the header, the name and two NULs, one to end the name and one to end the list. A
    // path of 10 characters takes sizeof(DROPFILES) + 12 * 2 bytes. The fill with zeros supplies
    // both NULs, so the copy below leaves them out.
    std::vector<std::uint8_t> bytes(sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t), 0);
    DROPFILES header{};
    // The offset of the names, counted in bytes from the start of the block.
    header.pFiles = sizeof(DROPFILES);
    // The names are UTF-16. Without this flag they would be read as ANSI, and the zero high byte
    // of the first letter would end the name.
    header.fWide = TRUE;
    std::memcpy(bytes.data(), &header, sizeof(header));
    std::memcpy(bytes.data() + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
    return GlobalOf(bytes.data(), bytes.size());
}

// A file list that another program may put on the clipboard or drop: its
// wide names from `offset` on, 16 bytes of them and no NUL, so that the list
// does not end within the block.
std::vector<std::uint8_t> EndlessFileList(std::uint32_t offset) {
    // The 16 bytes make eight wide characters of 0x6161, none of them a NUL, so a reader that
    // looks for the end of the list runs off the block.
    std::vector<std::uint8_t> bytes(sizeof(DROPFILES) + 16, 'a');
    // The offset is stored unchecked: the tests pass one just behind the header and one far
    // outside the block.
    const DROPFILES header{offset, {}, FALSE, TRUE};
    std::memcpy(bytes.data(), &header, sizeof(header));
    return bytes;
}

// The clipboard emptied and given `formats`, as another program copies.
void PutOnClipboard(HWND owner, const std::vector<std::pair<UINT, HGLOBAL>>& formats) {
    // A failed ASSERT leaves this helper, not the test that called it. The test goes on and fails
    // later at what it expects of the paste.
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    for (const auto& [format, memory] : formats) {
        // On success the system owns the block, so it must not be freed or used again here. A
        // second paste needs a new block from GlobalOf.
        EXPECT_NE(::SetClipboardData(format, memory), nullptr);
    }
    ::CloseClipboard();
}

// A bitmap as the clipboard holds it (CF_DIB): a BMP file without its first 14 bytes.
std::vector<std::uint8_t> DibOf(const std::wstring& bmpFile) {
    // The 14 bytes are the BITMAPFILEHEADER; what follows starts with the info header, as CF_DIB
    // wants it. The file must hold at least 14 bytes, since the length is not checked here.
    std::vector<std::uint8_t> bytes = FileBytes(bmpFile);
    bytes.erase(bytes.begin(), bytes.begin() + 14);
    return bytes;
}

// A DIB header of a 24-bit picture of the given size, with no pixels after it.
std::vector<std::uint8_t> DibHeaderOnly(std::int32_t width, std::int32_t height) {
    // Fields not set below stay 0, which is allowed for biSizeImage when the bitmap is BI_RGB.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    // Stored as given, so a test can declare a width below zero.
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::vector<std::uint8_t> bytes(sizeof(header));
    std::memcpy(bytes.data(), &header, sizeof(header));
    return bytes;
}

// The file that the replaced picture dialog returns; empty stands for no file chosen. It is a
// global because the chooser in SetUp captures nothing. OpenPicture sets it before each click, so
// a value left by an earlier test does no harm.
std::wstring g_chosenPicture;

// The share when one pixel of a 4 x 2 picture is keyed: 1 / 8 = 12.50 %.
const wchar_t kOneEighth[] = L"Keys 12.50 % of the picture's pixels";

// The fixture starts each test with the preview open, a range that keys pure green alone and an
// empty device log. The helpers are public because Pasted, a free function, calls them through a
// reference, as do the lambdas in the case tables.
class KeyPreviewPictures : public KeyPreviewTest {
protected:
    void SetUp() override {
        KeyPreviewTest::SetUp();
        // Replaces the file dialog, so that no test waits for a person to choose a file. The
        // chooser that was set before is kept for TearDown.
        previous_ = app::SetSettingsFileChooserForTests(
            [](HWND, app::SettingsFileDialog dialog) -> std::optional<std::wstring> {
                // The chooser serves the program's other file dialogs too, so a request for any of
                // those is reported as a failure.
                if (dialog != app::SettingsFileDialog::OpenPicture) {
                    ADD_FAILURE() << "not the picture dialog";
                }
                return g_chosenPicture.empty() ? std::nullopt : std::optional<std::wstring>(g_chosenPicture);
            });
        // Bottom and Top are the same triple, the YCbCr of RGB (0, 255, 0), so the range holds
        // that one colour. The tests count on it: the green pixel of rgb8.png is keyed from the
        // start.
        TypeGroup(kBottom, 173, 42, 26);
        TypeGroup(kTop, 173, 42, 26);
        OpenPreview();
        // Comes last, so that a later check for an empty log covers what the test itself did and
        // not the opening of the windows.
        ASSERT_TRUE(sim::ClearLog());
    }
    void TearDown() override {
        // Keeps a picture from one test out of the next one's paste. If another program holds the
        // clipboard at that moment, the emptying is skipped without a failure.
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        app::SetSettingsFileChooserForTests(previous_);
        KeyPreviewTest::TearDown();
    }

public:
    // Sends the notification a button sends its parent, without touching the button. It therefore
    // reaches the handler even while the button is disabled, which several tests use. The call
    // returns after the handler has, so a ModalWatcher for a message box must be set up before it.
    void ClickPreview(int id) const {
        Preview().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                              reinterpret_cast<LPARAM>(PreviewItem(id)));
        PumpMessages();
    }
    // The path has to be set before the click, because the chooser is asked while the click is
    // being handled.
    void OpenPicture(const std::wstring& path) const {
        g_chosenPicture = path;
        ClickPreview(IDC_KP_OPEN);
    }
    // The handle travels as the message's wParam, where a real drop carries its HDROP. Nothing is
    // freed here; the block goes over to the receiver.
    void Drop(const std::wstring& path) const {
        Preview().SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(FileList(path)), 0);
        PumpMessages();
    }
    // Ctrl+V, as the keyboard sends it to the control with the focus.
    void PressCtrlV(HWND focus) const {
        {
            // Ctrl must still be held when the posted key is taken from the queue, so the messages
            // are pumped inside this scope. If the scope closed first, the window would see a
            // plain V.
            const testing_support::KeyboardKeyHeld control(VK_CONTROL);
            ::SetFocus(focus);
            ::PostMessageW(focus, WM_KEYDOWN, 'V', 0);
            PumpMessages();
        }
        PumpMessages();
    }
    // A drag across the picture from one pixel to another, as the mouse sends it.
    void Drag(KeyPictureControl::Pixel from, KeyPictureControl::Pixel to) const {
        // PointOf turns picture pixels into client points, so the tests don't depend on how large
        // the picture is drawn. Both end pixels belong to the rectangle: from (0, 0) to (1, 0)
        // marks 2 x 1 pixels. The ends may be given in either order.
        HWND picture = Preview().m_picture.GetSafeHwnd();
        const POINT a = Preview().m_picture.PointOf(from);
        const POINT b = Preview().m_picture.PointOf(to);
        ::SendMessageW(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
        ::SendMessageW(picture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((a.x + b.x) / 2, (a.y + b.y) / 2));
        ::SendMessageW(picture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
        ::SendMessageW(picture, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
        PumpMessages();
    }
    // How many view pixels of the picture's pixels from `from` to `to` show `colour`.
    int CountShown(KeyPictureControl::Pixel from, KeyPictureControl::Pixel to, COLORREF colour) const {
        ::UpdateWindow(Preview().m_picture.GetSafeHwnd());
        // `from` must lie above and to the left of `to`; otherwise the loops do not run and the
        // count is 0, which would pass a check for no stripes.
        const POINT a = Preview().m_picture.PointOf(from);
        const POINT b = Preview().m_picture.PointOf(to);
        fw::CClientDC dc(Preview().m_picture.GetSafeHwnd());
        int count = 0;
        for (int y = a.y; y <= b.y; ++y) {
            for (int x = a.x; x <= b.x; ++x) {
                // The colour has to match exactly, so a blend of a stripe with the picture does
                // not count.
                count += ::GetPixel(dc.GetSafeHdc(), x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
    // BM_CLICK makes the radio button check itself and then notify its parent. The bare WM_COMMAND
    // of ClickPreview would leave its check mark as it was.
    void Choose(int radio) const {
        ::SendMessageW(PreviewItem(radio), BM_CLICK, 0, 0);
        PumpMessages();
    }
    // Reads the colour on the screen, not the one in the file, so a keyed pixel gives a checker
    // grey. UpdateWindow paints what is pending first; without it the read could return the old
    // picture.
    COLORREF PicturePixel(KeyPictureControl::Pixel pixel) const {
        ::UpdateWindow(Preview().m_picture.GetSafeHwnd());
        const POINT point = Preview().m_picture.PointOf(pixel);
        fw::CClientDC dc(Preview().m_picture.GetSafeHwnd());
        return ::GetPixel(dc.GetSafeHdc(), point.x, point.y);
    }

protected:
    // Holds the bad files that the refusal test writes.
    testing_support::TempFolder folder_{L"qrt48_key_preview_pictures"};
    app::SettingsFileChooser previous_ = nullptr;
};

// A case's action: puts `size` bytes on the clipboard as `format`, then
// presses Paste. The bytes must outlive the call.
std::function<void(KeyPreviewPictures&)> Pasted(UINT format, const void* bytes, std::size_t size) {
    // Captures by value, but for `bytes` that copies the pointer alone. The callers therefore keep
    // their vectors in the test's body until the cases have run.
    return [=](KeyPreviewPictures& t) {
        // The block is made when the case runs, not when the table is built, because the clipboard
        // takes ownership of it.
        PutOnClipboard(t.Preview().GetSafeHwnd(), {{format, GlobalOf(bytes, size)}});
        t.ClickPreview(IDC_KP_PASTE);
    };
}

// Runs each way of taking a picture and expects the same result: the right name and size, and one
// pixel of eight keyed. The same share for PNG, GIF, BMP and TIFF shows that green arrives as
// exact green from each of them.
TEST_F(KeyPreviewPictures, EachSourceShowsItsPicture) {
    // Registering a name again gives the same number, so the test and the program agree on the
    // format without sharing a constant.
    const UINT png = ::RegisterClipboardFormatW(L"PNG");
    const std::vector<std::uint8_t> pngBytes = FileBytes(PicturePath(L"rgb16.png"));
    const std::vector<std::uint8_t> dib = DibOf(PicturePath(L"rgb.bmp"));
    struct Case {
        const char* name;
        std::function<void(KeyPreviewPictures&)> take;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"Open picture", [](KeyPreviewPictures& t) { t.OpenPicture(PicturePath(L"rgb8.png")); },
         L"rgb8.png, 4 x 2 pixels"},
        {"a drop", [](KeyPreviewPictures& t) { t.Drop(PicturePath(L"palette.gif")); },
         L"palette.gif, 4 x 2 pixels"},
        {"Paste of a PNG", Pasted(png, pngBytes.data(), pngBytes.size()), L"Pasted picture, 4 x 2 pixels"},
        {"Paste of a bitmap", Pasted(CF_DIB, dib.data(), dib.size()), L"Pasted picture, 4 x 2 pixels"},
        {"Paste of a copied file",
         [](KeyPreviewPictures& t) {
             PutOnClipboard(t.Preview().GetSafeHwnd(), {{CF_HDROP, FileList(PicturePath(L"rgb.tif"))}});
             t.ClickPreview(IDC_KP_PASTE);
         },
         L"rgb.tif, 4 x 2 pixels"},
        {"Ctrl+V on the picture",
         [&](KeyPreviewPictures& t) {
             PutOnClipboard(t.Preview().GetSafeHwnd(), {{CF_DIB, GlobalOf(dib.data(), dib.size())}});
             t.PressCtrlV(t.Preview().m_picture.GetSafeHwnd());
         },
         L"Pasted picture, 4 x 2 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Its name and size differ from those of the cases, so a source that does nothing cannot
        // pass on what the case before it left.
        OpenPicture(PicturePath(L"cmyk.jpg"));  // another picture before each
        ASSERT_EQ(PreviewText(IDC_KP_PICTURE_NAME), L"cmyk.jpg, 16 x 16 pixels");
        c.take(*this);
        EXPECT_EQ(PreviewText(IDC_KP_PICTURE_NAME), c.shown);
        EXPECT_EQ(PreviewText(IDC_KP_PICTURE_SHARE), kOneEighth);
        ASSERT_NE(Preview().ShownPicture(), nullptr);
        EXPECT_EQ(Preview().ShownPicture()->width, 4u);
    }
    // Taking and showing pictures must send nothing to the device. The log was cleared in SetUp,
    // so this covers all the cases.
    EXPECT_TRUE(sim::Load().log.empty());
}

// The clipboard holds a bitmap and a text at once, so the focus has to decide: in an edit box
// Ctrl+V inserts the text and the picture stays.
TEST_F(KeyPreviewPictures, CtrlVInTheTrimBoxPastesText) {
    OpenPicture(PicturePath(L"rgb8.png"));
    const std::vector<std::uint8_t> dib = DibOf(PicturePath(L"rgb.bmp"));
    const wchar_t text[] = L"2.5";
    PutOnClipboard(Preview().GetSafeHwnd(), {{CF_DIB, GlobalOf(dib.data(), dib.size())},
                                             {CF_UNICODETEXT, GlobalOf(text, sizeof(text))}});
    // The whole text is selected before the paste, so that 2.5 replaces the old value and is not
    // inserted beside it.
    HWND trim = PreviewItem(IDC_KP_TRIM);
    ::SendMessageW(trim, EM_SETSEL, 0, -1);
    PressCtrlV(trim);
    EXPECT_EQ(PreviewText(IDC_KP_TRIM), L"2.5");
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_NAME), L"rgb8.png, 4 x 2 pixels");
}

// Each case must give a message under its own caption and leave the name, the share, the picture
// object and the drawn pixels as they were. The cases share one good picture, opened once before
// the loop, so damage done by one case also shows in those after it.
TEST_F(KeyPreviewPictures, BadInputIsRefusedWithAMessageAndThePictureStays) {
    const std::wstring folder = folder_.Path();
    const std::vector<std::uint8_t> good = FileBytes(PicturePath(L"rgb8.png"));
    WriteBytes(folder + L"\\empty.png", {});
    // 40 bytes hold the PNG signature (8) and the whole IHDR chunk (25), then break off 7 bytes
    // into the next chunk. The size can still be read; the pixels cannot.
    WriteBytes(folder + L"\\cut.png", std::vector<std::uint8_t>(good.begin(), good.begin() + 40));
    std::vector<std::uint8_t> garbled(good.begin(), good.begin() + 8);  // the PNG signature, then noise
    // A fixed sequence, cut to a byte each time (11, 48, 85 and so on; i = 7 gives 270, stored as
    // 14), so the noise is the same on every run.
    for (int i = 0; i < 200; ++i) {
        garbled.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    }
    WriteBytes(folder + L"\\garbled.png", garbled);
    const std::string words = "these are words, not a picture\n";
    WriteBytes(folder + L"\\words.txt", std::vector<std::uint8_t>(words.begin(), words.end()));
    // 400 megapixels declared by a header of 40 bytes. The refusal has to come from the declared
    // size, before memory is taken for the pixels.
    const std::vector<std::uint8_t> huge = DibHeaderOnly(20000, 20000);
    // Half of the 40-byte header, although its biSize field still says 40.
    const std::vector<std::uint8_t> shortDib = std::vector<std::uint8_t>(huge.begin(), huge.begin() + 20);
    const std::vector<std::uint8_t> backwards = DibHeaderOnly(-10, 10);
    const UINT png = ::RegisterClipboardFormatW(L"PNG");
    // Headers that declare far more pixels than their bytes hold.
    const std::vector<std::uint8_t> hugePng = testing_support::PngDeclaring(good, 23200, 23200, 16, 6);
    // 1600 megapixels, yet each side still fits the 16-bit size fields of a JPEG header.
    WriteBytes(folder + L"\\huge.jpg",
               testing_support::JpegDeclaring(FileBytes(PicturePath(L"rgb.jpg")), 40000, 40000));
    // The names would begin 100,000,000 bytes into a block that holds 16 bytes after its header.
    const std::vector<std::uint8_t> farList = EndlessFileList(100000000);
    // Here the names do begin inside the block, directly behind the header, but no NUL ends them.
    const std::vector<std::uint8_t> endlessList = EndlessFileList(sizeof(DROPFILES));

    // The caption tells which action failed, since opening, dropping and pasting each title their
    // message differently. It is also what the watcher is given to find the box.
    struct Case {
        const char* name;
        std::function<void(KeyPreviewPictures&)> take;
        const wchar_t* caption;
        const wchar_t* message;  // a part of it
    };
    const Case cases[] = {
        {"an empty file", [&](KeyPreviewPictures& t) { t.OpenPicture(folder + L"\\empty.png"); },
         L"Open picture", L"The file is empty."},
        {"a cut file", [&](KeyPreviewPictures& t) { t.OpenPicture(folder + L"\\cut.png"); }, L"Open picture",
         L"damaged or cut short"},
        {"a garbled file", [&](KeyPreviewPictures& t) { t.OpenPicture(folder + L"\\garbled.png"); },
         L"Open picture", L"damaged or cut short"},
        {"an unknown format", [&](KeyPreviewPictures& t) { t.Drop(folder + L"\\words.txt"); },
         L"Drop a picture", L"not a picture in a format the system knows"},
        {"a missing file", [&](KeyPreviewPictures& t) { t.OpenPicture(folder + L"\\gone.png"); },
         L"Open picture", L"cannot be opened"},
        {"over 100 megapixels", Pasted(CF_DIB, huge.data(), huge.size()), L"Paste",
         L"20000 x 20000 pixels, more than the 100 megapixels"},
        {"a bitmap shorter than its header", Pasted(CF_DIB, shortDib.data(), shortDib.size()), L"Paste",
         L"damaged"},
        {"a PNG of noise", Pasted(png, garbled.data(), garbled.size()), L"Paste", L"damaged or cut short"},
        {"a PNG declaring 23200 x 23200", Pasted(png, hugePng.data(), hugePng.size()), L"Paste",
         L"23200 x 23200 pixels, more than the 100 megapixels"},
        {"a bitmap of a width below zero", Pasted(CF_DIB, backwards.data(), backwards.size()), L"Paste",
         L"The picture is damaged: its width is below zero."},
        {"a JPEG declaring 40000 x 40000", [&](KeyPreviewPictures& t) { t.Drop(folder + L"\\huge.jpg"); },
         L"Drop a picture", L"40000 x 40000 pixels, more than the 100 megapixels"},
        {"a file list beyond its block", Pasted(CF_HDROP, farList.data(), farList.size()), L"Paste",
         L"The clipboard holds no picture."},
        {"a file list without its end", Pasted(CF_HDROP, endlessList.data(), endlessList.size()), L"Paste",
         L"The clipboard holds no picture."},
        {"text only", Pasted(CF_UNICODETEXT, L"text", 10), L"Paste", L"The clipboard holds no picture."},
    };
    OpenPicture(PicturePath(L"rgb8.png"));
    ASSERT_EQ(PreviewText(IDC_KP_PICTURE_NAME), L"rgb8.png, 4 x 2 pixels");
    // Compared as an address below, so a picture that was dropped and decoded again would not pass
    // as the one that stayed.
    const fw::Picture* before = Preview().ShownPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Set up before the action, because the message box opens inside the action's call and
            // holds it until the box is closed.
            ModalWatcher box(c.caption);
            c.take(*this);
            EXPECT_TRUE(box.Seen());
            EXPECT_NE(box.MessageText().find(c.message), std::wstring::npos)
                << testing::PrintToString(box.MessageText());
            EXPECT_NE(box.MessageText().find(L"The picture shown before stays."), std::wstring::npos);
            // The preview must own the box; otherwise the box could fall behind it, and the
            // preview could be used while the message is open.
            EXPECT_EQ(box.Owner(), Preview().GetSafeHwnd());
        }
        EXPECT_EQ(PreviewText(IDC_KP_PICTURE_NAME), L"rgb8.png, 4 x 2 pixels");
        EXPECT_EQ(PreviewText(IDC_KP_PICTURE_SHARE), kOneEighth);
        EXPECT_EQ(Preview().ShownPicture(), before);
        // The text could be right while the view is blank, so the drawing is checked too: pixel
        // (0, 0) is red and not keyed.
        EXPECT_EQ(PicturePixel({0, 0}), RGB(255, 0, 0));
    }
}

// Changes the range on the page and expects the open picture to follow without being opened again,
// in its share and in its drawn pixels.
TEST_F(KeyPreviewPictures, ThePictureFollowsTheRange) {
    OpenPicture(
        PicturePath(L"rgb8.png"));  // red, green, blue, white / black, grey, (10, 200, 30), (250, 5, 120)
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_SHARE), kOneEighth);
    EXPECT_EQ(PicturePixel({0, 0}), RGB(255, 0, 0));
    EXPECT_TRUE(IsCheckerGrey(PicturePixel({1, 0})));

    // Red becomes the keyed pixel in place of green. Between the two calls Bottom is red's triple
    // and Top still green's, so the result is checked after both are typed.
    TypeGroup(kBottom, 63, 102, 240);  // red alone
    TypeGroup(kTop, 63, 102, 240);
    PumpMessages();
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_SHARE), kOneEighth);
    EXPECT_TRUE(IsCheckerGrey(PicturePixel({0, 0})));
    // Green must be drawn in its own colour again, which shows that the old key does not linger in
    // the view.
    EXPECT_EQ(PicturePixel({1, 0}), RGB(0, 255, 0));

    TypeGroup(kBottom, 0, 0, 0);
    TypeGroup(kTop, 255, 255, 255);
    PumpMessages();
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_SHARE), L"Keys all of the picture's pixels");
    // With Cb and Cr left open from 0 to 255, Y alone decides. One pixel of the eight lies within
    // 0 to 20.
    TypeGroup(kTop, 20, 255, 255);  // black alone (Y 16)
    PumpMessages();
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_SHARE), kOneEighth);

    // A move with no button down marks nothing; it updates the line about the pixel under the
    // mouse. That line gives the pixel's own colour even where the range decides how it is drawn.
    const POINT green = Preview().m_picture.PointOf({1, 0});
    ::SendMessageW(Preview().m_picture.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(green.x, green.y));
    EXPECT_EQ(PreviewText(IDC_KP_UNDER_MOUSE),
              L"Pixel 1, 0: R 0, G 255, B 0 = Y 173, Cb 42, Cr 26: not keyed");
}

// Follows a fit from the selection to the page and on to the device. The fit fills in the page's
// boxes but sends nothing; the click on Set sends it.
TEST_F(KeyPreviewPictures, FitFillsThePagesBoxesAndOnlySetSendsThem) {
    OpenPicture(PicturePath(L"rgb8.png"));
    EXPECT_FALSE(testing_support::IsEnabled(Preview(), IDC_KP_FIT)) << "nothing selected yet";
    Drag({0, 0}, {1, 0});  // red and green
    EXPECT_EQ(PreviewText(IDC_KP_SELECTION), L"2 x 1 pixels from 0, 0");
    ASSERT_TRUE(testing_support::IsEnabled(Preview(), IDC_KP_FIT));
    ::SetWindowTextW(PreviewItem(IDC_KP_TRIM), L"0");
    ::SetWindowTextW(PreviewItem(IDC_KP_MARGIN), L"4");
    ClickPreview(IDC_KP_FIT);

    // Red is (63, 102, 240) and green (173, 42, 26): each side widened by 4.
    EXPECT_EQ(YCbCrOf(kBottom), L"59,38,22");
    // Bottom takes the lowest value of each component and Top the highest, then the margin is
    // added. Y 63 to 173 becomes 59 to 177, Cb 42 to 102 becomes 38 to 106, and Cr 26 to 240
    // becomes 22 to 244.
    EXPECT_EQ(YCbCrOf(kTop), L"177,106,244");
    // The expected RGB comes from the program's own conversion, so this checks that the RGB boxes
    // follow the YCbCr ones and not the conversion itself.
    const settings::Rgb bottom = settings::YCbCrToRgb(59, 38, 22);
    const settings::Rgb top = settings::YCbCrToRgb(177, 106, 244);
    EXPECT_EQ(RgbOf(kBottom), chroma_testing::Triple(bottom.r, bottom.g, bottom.b));
    EXPECT_EQ(RgbOf(kTop), chroma_testing::Triple(top.r, top.g, top.b));
    EXPECT_EQ(PositionsOf(kBottom), L"59,38,22");
    EXPECT_EQ(PositionsOf(kTop), L"177,106,244");
    EXPECT_EQ(PreviewText(IDC_KP_FIT_NOTE),
              L"Fitted to 2 pixels: Bottom 59 38 22, Top 177 106 244. The chroma key page's Set sends it.");
    // 118 is the middle of the fitted Y range: (59 + 177) / 2.
    EXPECT_EQ(PreviewText(IDC_KP_PLANE_Y_TEXT), L"Y 118") << "the plane moves to the fitted range";
    EXPECT_EQ(PreviewText(IDC_KP_COLOUR_SHARE), ShareOf({{59, 38, 22}, {177, 106, 244}}));
    EXPECT_TRUE(sim::Load().log.empty()) << "the fit reached the device";

    Click(IDC_BUTTON_SET);
    EXPECT_EQ(testing_support::ResultText(), device::kWriteOkText);
    // The device holds six bytes, Bottom's Y, Cb and Cr and then Top's.
    EXPECT_EQ(sim::Load().devices[0].chromaKey, (std::array<std::uint8_t, 6>{59, 38, 22, 177, 106, 244}));

    // With the focus on the picture, Ctrl+A selects all of it.
    HWND picture = Preview().m_picture.GetSafeHwnd();
    {
        // The key is sent, not posted, so it has been handled by the time this scope lets go of
        // Ctrl.
        const testing_support::KeyboardKeyHeld control(VK_CONTROL);
        ::SendMessageW(picture, WM_KEYDOWN, 'A', 0);
    }
    EXPECT_EQ(PreviewText(IDC_KP_SELECTION), L"4 x 2 pixels from 0, 0");
}

// An arrow alone moves the selection by a pixel; with Shift it moves the right or lower edge and
// so changes the size.
TEST_F(KeyPreviewPictures, TheArrowKeysMakeAndMoveASelection) {
    OpenPicture(PicturePath(L"rgb8.png"));
    HWND picture = Preview().m_picture.GetSafeHwnd();
    // The rows form one sequence: each expected text builds on the selection the row before it
    // left, so they cannot be reordered. A selection 2 pixels wide in a picture of 4 stops at x =
    // 2.
    const struct {
        UINT key;
        bool shifted;
        const wchar_t* selection;
    } presses[] = {
        {VK_RIGHT, false, L"1 x 1 pixels from 0, 0"},  // the first press starts one at the top left
        {VK_RIGHT, true, L"2 x 1 pixels from 0, 0"},  {VK_DOWN, true, L"2 x 2 pixels from 0, 0"},
        {VK_RIGHT, false, L"2 x 2 pixels from 1, 0"}, {VK_RIGHT, false, L"2 x 2 pixels from 2, 0"},
        {VK_RIGHT, false, L"2 x 2 pixels from 2, 0"},  // held within the picture
        {VK_UP, true, L"2 x 1 pixels from 2, 0"},
    };
    for (const auto& press : presses) {
        {
            // Empty for a plain press. For a shifted one it holds the key until the scope ends, so
            // Shift does not leak into the next row.
            std::optional<testing_support::KeyboardKeyHeld> shift;
            if (press.shifted) {
                shift.emplace(VK_SHIFT);
            }
            ::SendMessageW(picture, WM_KEYDOWN, press.key, 0);
        }
        EXPECT_EQ(PreviewText(IDC_KP_SELECTION), press.selection);
    }
    EXPECT_TRUE(testing_support::IsEnabled(Preview(), IDC_KP_FIT));
}

// A fit refused for its trim, its margin or a lack of selection must leave all the page's values
// alone and send nothing.
TEST_F(KeyPreviewPictures, AFitThatCannotBeMadeChangesNothing) {
    OpenPicture(PicturePath(L"rgb8.png"));
    Drag({0, 0}, {1, 0});
    const chroma_testing::PageValues before = Values();
    struct Case {
        const char* name;
        const wchar_t* trim;
        const wchar_t* margin;
        const wchar_t* message;
    };
    // Each row has one bad box and a good value in the other, so the message can be traced to that
    // box.
    const Case cases[] = {
        {"a trim of 50 %", L"50", L"4", L"The trim is a percentage from 0 to below 50"},
        {"a trim in words", L"some", L"4", L"The trim is a percentage"},
        {"a trim of three decimals", L"1.125", L"4", L"at most two decimals"},
        {"a margin beyond 255", L"1", L"300", L"The margin is a whole number from 0 to 255."},
        {"no margin", L"1", L"", L"The margin is a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetWindowTextW(PreviewItem(IDC_KP_TRIM), c.trim);
        ::SetWindowTextW(PreviewItem(IDC_KP_MARGIN), c.margin);
        ModalWatcher box(L"Fit to selection");
        ClickPreview(IDC_KP_FIT);
        EXPECT_TRUE(box.Seen());
        EXPECT_NE(box.MessageText().find(c.message), std::wstring::npos)
            << testing::PrintToString(box.MessageText());
        EXPECT_EQ(Values(), before);
    }
    // A click that arrives without a selection (another program can send it).
    OpenPicture(PicturePath(L"rgb8.png"));
    // Opening the picture anew dropped the selection, so this click meets none. The trim and
    // margin boxes still hold the last bad row, yet the message is about the selection, which
    // shows that it is checked before them.
    ModalWatcher box(L"Fit to selection");
    ClickPreview(IDC_KP_FIT);
    EXPECT_NE(box.MessageText().find(L"Drag a rectangle on the picture first"), std::wstring::npos);
    EXPECT_EQ(Values(), before);
    EXPECT_TRUE(sim::Load().log.empty());
}

// A file list that points outside its block is ignored when dropped. The same list pasted gives a
// message, because a paste is expected to say that it found no picture.
TEST_F(KeyPreviewPictures, AMalformedDropChangesNothing) {
    OpenPicture(PicturePath(L"rgb8.png"));
    const std::vector<std::uint8_t> list = EndlessFileList(100000000);
    // No ModalWatcher is set up, since no message is expected here.
    Preview().SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(GlobalOf(list.data(), list.size())), 0);
    PumpMessages();
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_NAME), L"rgb8.png, 4 x 2 pixels");
    EXPECT_EQ(PicturePixel({0, 0}), RGB(255, 0, 0));
}

// Closing the preview and opening it again must bring back the picture and all its texts. The
// picture is pasted, so there is no file that it could be read from again.
TEST_F(KeyPreviewPictures, OpenedAgainItShowsEveryTextAFirstOneShows) {
    const UINT png = ::RegisterClipboardFormatW(L"PNG");
    const std::vector<std::uint8_t> bytes = FileBytes(PicturePath(L"rgb8.png"));
    // Pasted returns the action; the second pair of parentheses runs it on this test at once.
    Pasted(png, bytes.data(), bytes.size())(*this);
    ASSERT_EQ(PreviewText(IDC_KP_PICTURE_NAME), L"Pasted picture, 4 x 2 pixels");
    const int ids[] = {IDC_KP_COLOUR_SHARE, IDC_KP_NAMED_TEXT,   IDC_KP_PICTURE_NAME, IDC_KP_PICTURE_SHARE,
                       IDC_KP_SELECTION,    IDC_KP_PLANE_Y_TEXT, IDC_KP_PLANE_NOTE,   IDC_KP_UNDER_MOUSE};
    std::vector<std::wstring> first;
    for (const int id : ids) {
        first.push_back(PreviewText(id));
    }
    // Guards the comparison below: if the texts had been empty from the start, empty ones later
    // would match them.
    ASSERT_NE(first[0], L"");
    // Reopened twice, so that something which survives one closing but is lost at the next is
    // found as well.
    for (int opening = 2; opening <= 3; ++opening) {
        SCOPED_TRACE(::testing::Message() << "opening " << opening);
        ::SendMessageW(Preview().GetSafeHwnd(), WM_CLOSE, 0, 0);
        PumpMessages();
        OpenPreview();
        for (std::size_t i = 0; i < std::size(ids); ++i) {
            EXPECT_EQ(PreviewText(ids[i]), first[i]) << "control " << ids[i];
        }
        // Texts can be right over a view that was not drawn again, so one pixel left alone and one
        // keyed pixel are checked too.
        EXPECT_EQ(PicturePixel({0, 0}), RGB(255, 0, 0));
        EXPECT_TRUE(IsCheckerGrey(PicturePixel({1, 0}))) << "green is keyed";
    }
}

// When the page's range cannot be used, Fit is disabled, and a click that arrives all the same
// does nothing. The rest of the preview goes on working on its picture.
TEST_F(KeyPreviewPictures, FitIsGreyWhileThePagesRangeIsAndThenDoesNothing) {
    // Names the interface in both the removal and the arrival message, so the program sees the
    // same device go and come back.
    const std::vector<std::uint8_t> removal =
        testing_support::InterfaceRecord(testing_support::kDeviceInterfacePath);
    struct Case {
        const char* name;
        std::function<void(sim::State&)> device;
        bool removed;  // the device goes after the window has shown it
    };
    const Case cases[] = {
        {"no device", [](sim::State& s) { s.scsi = false; }, false},
        {"firmware 0x09", [](sim::State& s) { s.devices[0].firmware[2] = 9; }, false},
        {"a removal", [](sim::State&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old window goes before the simulated device is changed, and the new one is created
        // after it. It therefore meets the case's device from its start instead of seeing it
        // change.
        window_.reset();
        testing_support::SetDevice(c.device);
        window_ = testing_support::CreateMainWindow();
        OpenPreview();
        OpenPicture(PicturePath(L"rgb8.png"));
        Drag({0, 0}, {1, 0});
        if (c.removed) {
            ASSERT_TRUE(testing_support::IsEnabled(Preview(), IDC_KP_FIT));
            testing_support::SendDeviceChange(Window(), DBT_DEVICEREMOVECOMPLETE, removal.data());
        }
        // Starting the window and announcing a removal may reach the device. Clearing the log here
        // leaves what the click below causes.
        ASSERT_TRUE(sim::ClearLog());
        EXPECT_FALSE(testing_support::IsEnabled(Preview(), IDC_KP_FIT));
        // The preview itself works on.
        EXPECT_EQ(PreviewText(IDC_KP_SELECTION), L"2 x 1 pixels from 0, 0");
        // With the range at zeros a pixel would need Y 0 to be keyed, and even black has Y 16.
        EXPECT_EQ(PreviewText(IDC_KP_PICTURE_SHARE), L"Keys none of the picture's pixels")
            << "the range 0 0 0 0 0 0";

        // A click that another program sends changes nothing.
        const chroma_testing::PageValues before = Values();
        const std::wstring note = PreviewText(IDC_KP_FIT_NOTE);
        ClickPreview(IDC_KP_FIT);
        EXPECT_EQ(Values(), before);
        EXPECT_EQ(PreviewText(IDC_KP_FIT_NOTE), note);
        EXPECT_TRUE(sim::Load().log.empty());

        if (c.removed) {  // and it comes back with the device
            testing_support::SendDeviceChange(Window(), DBT_DEVICEARRIVAL, removal.data());
            // No new rectangle is drawn: the selection outlived the removal, so the device's
            // return is enough to enable Fit.
            EXPECT_TRUE(testing_support::IsEnabled(Preview(), IDC_KP_FIT));
        }
    }
}

// CountShown looks for exactly this colour and the next, so both must match what the control
// paints. The areas counted must not contain them in the picture itself.
constexpr COLORREF kMagenta = RGB(255, 0, 255);  // the holes' stripes
constexpr COLORREF kCyan = RGB(0, 255, 255);     // the unkeyed backdrop's

// Marks a backdrop and two subject rectangles, then compares three ranges: one that keys neither,
// one that also keys the shirt, and the fitted one that keys the backdrop and spares the subject.
TEST_F(KeyPreviewPictures, TheSubjectIsKeptAndItsHolesShowBeforeAndAfterTheFit) {
    OpenPicture(PicturePath(L"studio-shadow.png"));
    // Columns 110 to 159 and rows 0 to 119 make 50 x 120 = 6000 pixels, the number the fit's note
    // gives below.
    Drag({110, 0}, {159, 119});  // the backdrop beside the subject, with the shadow
    EXPECT_EQ(PreviewText(IDC_KP_SELECTION), L"50 x 120 pixels from 110, 0");
    // Sets the kind of the rectangles drawn from here on; the one already drawn stays a backdrop.
    Choose(IDC_KP_DRAW_SUBJECT);
    Drag({58, 44}, {102, 96});  // the shirt
    // The shirt has 45 x 53 = 2385 pixels and the trousers 37 x 23 = 851. They do not overlap, so
    // the subject has 3236.
    Drag({98, 119}, {62, 97});  // the trousers, dragged the other way
    // The size and place are those of the latest rectangle, with the corner put at the top left
    // although it was dragged from the bottom right. The count takes in both kinds.
    EXPECT_EQ(PreviewText(IDC_KP_SELECTION), L"Subject 37 x 23 pixels from 62, 97 (3 rectangles)");
    // The page keys green 100 % alone: the backdrop is left, striped cyan.
    EXPECT_EQ(
        PreviewText(IDC_KP_MARK_SHARES),
        L"Backdrop 0 % keyed; cyan stripes: not keyed\r\nSubject 0 % keyed; magenta stripes: the holes");
    EXPECT_GT(CountShown({120, 10}, {140, 30}, kCyan), 0);
    EXPECT_EQ(CountShown({60, 46}, {100, 94}, kMagenta), 0);

    // Today's fit of the backdrop, typed: the shirt is holed, striped magenta.
    TypeGroup(kBottom, 80, 93, 70);
    // The 73.70 % below is 2385 of 3236 pixels, as many as the shirt has: the range takes the
    // shirt and leaves the trousers.
    TypeGroup(kTop, 158, 115, 100);
    PumpMessages();
    EXPECT_EQ(PreviewText(IDC_KP_MARK_SHARES),
              L"Backdrop 100 % keyed; cyan stripes: not keyed\r\nSubject 73.70 % keyed; magenta stripes: the "
              L"holes");
    EXPECT_GT(CountShown({60, 46}, {100, 94}, kMagenta), 0);
    EXPECT_EQ(CountShown({120, 10}, {140, 30}, kCyan), 0);

    ClickPreview(IDC_KP_FIT);
    EXPECT_EQ(YCbCrOf(kBottom), L"80,93,70");
    // Just Top's Cr differs from the typed range, 98 in place of 100. Those two steps take the
    // subject's keyed pixels out while the backdrop stays at 100 %.
    EXPECT_EQ(YCbCrOf(kTop), L"158,115,98");
    EXPECT_EQ(
        PreviewText(IDC_KP_FIT_NOTE),
        L"Fitted to 6000 pixels, keeping 3236 of the subject: Bottom 80 93 70, Top 158 115 98. Keys 100 % of "
        L"the backdrop and 0 % of the subject. The chroma key page's Set sends it.");
    EXPECT_EQ(
        PreviewText(IDC_KP_MARK_SHARES),
        L"Backdrop 100 % keyed; cyan stripes: not keyed\r\nSubject 0 % keyed; magenta stripes: the holes");
    EXPECT_EQ(CountShown({60, 46}, {100, 94}, kMagenta), 0);
    EXPECT_TRUE(sim::Load().log.empty()) << "the fit reached the device";
    Click(IDC_BUTTON_SET);
    EXPECT_EQ(sim::Load().devices[0].chromaKey, (std::array<std::uint8_t, 6>{80, 93, 70, 158, 115, 98}));
}

// When backdrop and subject share their colours no range can part them. The fit is still made, and
// its note says that it keys some of the subject.
TEST_F(KeyPreviewPictures, ASubjectLikeTheBackdropIsSaidToBeInseparable) {
    OpenPicture(PicturePath(L"studio-shadow.png"));
    Drag({0, 0}, {49, 59});
    Choose(IDC_KP_DRAW_SUBJECT);
    Drag({0, 60}, {49, 119});  // the same gradient further down
    ClickPreview(IDC_KP_FIT);
    const std::wstring note = PreviewText(IDC_KP_FIT_NOTE);
    // The shares themselves are not checked; the test looks for the words before and after them.
    EXPECT_NE(note.find(L"No box keys the backdrop and leaves the subject; this one keys "),
              std::wstring::npos)
        << testing::PrintToString(note);
    EXPECT_NE(note.find(L" of the subject. The chroma key page's Set sends it."), std::wstring::npos);
}

// Covers marks made without the mouse: Insert adds one of the chosen kind, Delete removes the
// latest, and the Clear button removes all. It ends with holes values that are refused.
TEST_F(KeyPreviewPictures, TheKeysAddAndRemoveRectanglesAndClearTakesThemAll) {
    OpenPicture(PicturePath(L"rgb8.png"));
    HWND picture = Preview().m_picture.GetSafeHwnd();
    auto press = [&](UINT key) {
        ::SendMessageW(picture, WM_KEYDOWN, key, 0);
        PumpMessages();
    };
    press(VK_RIGHT);  // the first press starts one at the top left
    press(VK_RIGHT);
    EXPECT_EQ(PreviewText(IDC_KP_SELECTION), L"1 x 1 pixels from 1, 0");
    Choose(IDC_KP_DRAW_SUBJECT);
    // The new rectangle starts at the top left again and becomes the one the arrows move; the
    // backdrop at (1, 0) stays where it is.
    press(VK_INSERT);  // another, of the kind chosen
    EXPECT_EQ(PreviewText(IDC_KP_SELECTION), L"Subject 1 x 1 pixels from 0, 0 (2 rectangles)");
    press(VK_DOWN);
    EXPECT_EQ(PreviewText(IDC_KP_SELECTION), L"Subject 1 x 1 pixels from 0, 1 (2 rectangles)");
    ASSERT_EQ(Preview().m_picture.Marks().size(), 2u);
    press(VK_DELETE);  // the last one goes
    EXPECT_EQ(PreviewText(IDC_KP_SELECTION), L"1 x 1 pixels from 1, 0");
    EXPECT_TRUE(testing_support::IsEnabled(Preview(), IDC_KP_FIT));

    // A subject alone cannot be fitted to.
    press(VK_DELETE);
    // The Delete before this took the last backdrop. The choice is still Subject, so Insert leaves
    // a subject with no backdrop beside it.
    press(VK_INSERT);
    EXPECT_FALSE(testing_support::IsEnabled(Preview(), IDC_KP_FIT));
    {
        ModalWatcher box(L"Fit to selection");
        ClickPreview(IDC_KP_FIT);
        EXPECT_NE(box.MessageText().find(L"Mark the backdrop too"), std::wstring::npos);
    }
    Choose(IDC_KP_DRAW_BACKDROP);
    Drag({0, 0}, {3, 1});
    // The subject from Insert and the backdrop just dragged.
    EXPECT_EQ(Preview().m_picture.Marks().size(), 2u);
    ClickPreview(IDC_KP_CLEAR_MARKS);
    EXPECT_TRUE(Preview().m_picture.Marks().empty());
    EXPECT_EQ(PreviewText(IDC_KP_SELECTION),
              L"None: drag a rectangle on the picture (Ctrl+A there: all of it)");
    EXPECT_EQ(PreviewText(IDC_KP_MARK_SHARES), L"Draw the backdrop and the subject on the picture.");
    EXPECT_FALSE(testing_support::IsEnabled(Preview(), IDC_KP_FIT));
    // Holes that cannot be taken: a message, and nothing changes.
    Drag({0, 0}, {1, 0});
    Choose(IDC_KP_DRAW_SUBJECT);
    Drag({2, 0}, {3, 0});
    // Taken with valid marks in place, a backdrop and a subject, so that the refusals below are
    // due to the holes box alone.
    const chroma_testing::PageValues before = Values();
    // Above 100, empty, too many decimals and a word: each must give the same message.
    for (const wchar_t* holes : {L"101", L"", L"0.001", L"some"}) {
        ::SetWindowTextW(PreviewItem(IDC_KP_HOLES), holes);
        ModalWatcher box(L"Fit to selection");
        ClickPreview(IDC_KP_FIT);
        EXPECT_NE(box.MessageText().find(L"The holes are a percentage of the subject from 0 to 100"),
                  std::wstring::npos);
        EXPECT_EQ(Values(), before);
    }
    EXPECT_TRUE(sim::Load().log.empty());
}

// The capture does not happen within the click. The tool first gets its windows out of the
// picture, then takes the screen later, and shows the windows again once it has it.
TEST_F(KeyPreviewPictures, CaptureTakesTheScreenWithTheToolOutOfTheWay) {
    ClickPreview(IDC_KP_CAPTURE);
    EXPECT_FALSE(::IsWindowVisible(Preview().GetSafeHwnd()));
    EXPECT_TRUE(::IsIconic(Window().GetSafeHwnd()));
    // The wait ends when the picture arrives or after 10 seconds, so a capture that never comes
    // fails the test instead of hanging it. Pumping inside the loop lets the program carry on with
    // the capture.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Preview().ShownPicture() == nullptr && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PumpMessages();
    }
    ASSERT_NE(Preview().ShownPicture(), nullptr);
    // The virtual screen spans all monitors, so this also holds where there are several.
    EXPECT_EQ(Preview().ShownPicture()->width,
              static_cast<std::uint32_t>(::GetSystemMetrics(SM_CXVIRTUALSCREEN)));
    EXPECT_EQ(Preview().ShownPicture()->height,
              static_cast<std::uint32_t>(::GetSystemMetrics(SM_CYVIRTUALSCREEN)));
    // rfind from position 0 can match at the start alone, so this checks the beginning of the name
    // and leaves the size out.
    EXPECT_EQ(PreviewText(IDC_KP_PICTURE_NAME).rfind(L"Screen capture, ", 0), 0u);
    EXPECT_FALSE(::IsIconic(Window().GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowVisible(Preview().GetSafeHwnd()));
}

}  // namespace
