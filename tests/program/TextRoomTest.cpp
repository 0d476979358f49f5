// Texts in the room their boxes give them: the layout fixes every box's size,
// so what must show whole has to fit inside it as drawn. Three digits in each
// 18-unit value box, focused or not; the key preview's readings under the
// mouse, as far as the box's width allows; every line of the background
// page's two notes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ButtonBackgroundPageSupport.h"
#include "KeyPreviewTestSupport.h"
#include "TestSupport.h"
#include "framework/Gdi.h"
#include "res/resource.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

// The width `text` takes in the control's own font.
int TextWidth(HWND control, const std::wstring& text) {
    const fw::CClientDC dc(control);
    const fw::SelectGuard font(dc.GetSafeHdc(),
                               reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc.GetSafeHdc(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Where an edit box draws its text: its client area less its margins.
RECT TextArea(HWND edit) {
    RECT area{};
    ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    return area;
}

// ---- The value boxes ------------------------------------------------------------

struct ValueBox {
    int tab;  // 0 chroma key, 2 background colour
    int id;
};
constexpr ValueBox kValueBoxes[] = {
    {0, IDC_EDIT_BOTTOM_Y}, {0, IDC_EDIT_BOTTOM_CB}, {0, IDC_EDIT_BOTTOM_CR}, {0, IDC_EDIT_TOP_Y},
    {0, IDC_EDIT_TOP_CB},   {0, IDC_EDIT_TOP_CR},    {0, IDC_EDIT_BOTTOM_R},  {0, IDC_EDIT_BOTTOM_G},
    {0, IDC_EDIT_BOTTOM_B}, {0, IDC_EDIT_REF_R},     {0, IDC_EDIT_REF_G},     {0, IDC_EDIT_REF_B},
    {0, IDC_EDIT_TOP_R},    {0, IDC_EDIT_TOP_G},     {0, IDC_EDIT_TOP_B},     {2, IDC_EDIT_R},
    {2, IDC_EDIT_G},        {2, IDC_EDIT_B},
};

// "200" after a Read, not "20(", and a focused "255" with its caret after
// it, not scrolled to "55".
TEST(TextRoom, EveryValueBoxShowsThreeDigitsWhole) {
    SetDevice();
    auto window = CreateMainWindow();
    for (const ValueBox& box : kValueBoxes) {
        const fw::CDialogEx& page = *window->Page(box.tab);
        page_driving::SelectTab(*window, box.tab);
        HWND edit = page.GetDlgItem(box.id);
        for (const wchar_t* value : {L"200", L"255", L"888"}) {
            SCOPED_TRACE(testing::Message() << "tab " << box.tab << ", box " << box.id << ", " << value);
            SetText(page, box.id, value);
            const RECT area = TextArea(edit);
            EXPECT_LE(TextWidth(edit, value), area.right - area.left) << "the digits are clipped";

            ::SetFocus(edit);
            ::SendMessageW(edit, EM_SETSEL, 3, 3);
            ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
            PumpMessages();
            EXPECT_EQ(::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "scrolled to the caret";
            EXPECT_EQ(static_cast<short>(LOWORD(::SendMessageW(edit, EM_POSFROMCHAR, 0, 0))), area.left);
        }
    }
}

// ---- The key preview's reading under the mouse --------------------------------

// Each reading shows whole when it fits within the box with a pixel to spare
// on each side: the box gives its text all the width its frame leaves.
class UnderTheMouse : public key_preview_testing::KeyPreviewTest {};

TEST_F(UnderTheMouse, AReadingShowsWholeWhereverTheBoxIsWideEnough) {
    OpenPreview();
    HWND box = PreviewItem(IDC_KP_UNDER_MOUSE);
    struct Point {
        int y;
        int cb;
        int cr;
    };
    // Plane readings with two- and three-digit values, keyed and not: the
    // page's range is zero, so nothing here is keyed.
    const Point points[] = {{120, 90, 70}, {16, 128, 128}, {80, 99, 99}, {235, 128, 128}, {200, 200, 200}};
    for (const Point& p : points) {
        MovePlaneY(p.y);
        Preview().m_plane.onPoint(KeyPlaneControl::Cell{p.cb, p.cr});
        const std::wstring reading = PreviewText(IDC_KP_UNDER_MOUSE);
        SCOPED_TRACE(testing::PrintToString(reading));
        ASSERT_FALSE(reading.empty());

        RECT client{};
        ::GetClientRect(box, &client);
        const RECT area = TextArea(box);
        const LRESULT margins = ::SendMessageW(box, EM_GETMARGINS, 0, 0);
        // The edit's own edge inside its frame, which no margin can take.
        const int edge = client.right - (area.right - area.left) - LOWORD(margins) - HIWORD(margins);
        const int width = TextWidth(box, reading);
        if (width + 2 + edge <= client.right) {
            EXPECT_LE(width, area.right - area.left) << "a reading that fits the box is cut off";
        }
    }
}

// ---- The background page's notes ----------------------------------------------

// The pixels of a `width` x `height` 32-bit picture that differ from
// `background`: the ink of what is drawn there.
int InkOf(const std::uint32_t* pixels, int width, int height, std::uint32_t background) {
    int ink = 0;
    for (int i = 0; i < width * height; ++i) {
        ink += (pixels[i] & 0xFFFFFFu) != (background & 0xFFFFFFu) ? 1 : 0;
    }
    return ink;
}

// A 32-bit picture to draw into or copy to, top row first.
class Canvas {
public:
    Canvas(HDC like, int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = fw::GdiObject<HBITMAP>(::CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        bits_ = static_cast<const std::uint32_t*>(bits);
        dc_.emplace(like, bitmap_.Get(), width, height);
    }
    HDC Dc() const { return dc_->GetSafeHdc(); }
    // The ink on a background of the colour at the top right corner, where
    // no left-aligned text reaches.
    int Ink() const {
        ::GdiFlush();
        return InkOf(bits_, width_, height_, bits_[width_ - 1]);
    }

private:
    int width_;
    int height_;
    fw::GdiObject<HBITMAP> bitmap_;
    const std::uint32_t* bits_ = nullptr;
    std::optional<fw::MemoryDC> dc_;
};

// Each note, copied from the screen, holds all the ink of its text drawn
// wrapped at the note's width with room to spare: no line is cut off at the
// box's bottom or missing, and none is drawn over another.
TEST(TextRoom, EveryLineOfTheBackgroundPagesNotesShowsWhole) {
    SetDevice();
    auto window = CreateMainWindow();
    page_driving::SelectTab(*window, page_driving::kBackgroundTab);
    int notes = 0;
    for (HWND label = ::GetWindow(window->m_pageBackground.GetSafeHwnd(), GW_CHILD); label != nullptr;
         label = ::GetWindow(label, GW_HWNDNEXT)) {
        const std::wstring text = TextOf(label);
        if (text.rfind(L"Note:", 0) != 0) {
            continue;
        }
        ++notes;
        SCOPED_TRACE(testing::PrintToString(text));
        RECT client{};
        ::GetClientRect(label, &client);
        const fw::CClientDC screen(label);

        const Canvas shown(screen.GetSafeHdc(), client.right, client.bottom);
        ::RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        ::BitBlt(shown.Dc(), 0, 0, client.right, client.bottom, screen.GetSafeHdc(), 0, 0, SRCCOPY);

        const int roomy = client.bottom * 4;
        const Canvas drawn(screen.GetSafeHdc(), client.right, roomy);
        RECT all{0, 0, client.right, roomy};
        ::FillRect(drawn.Dc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        {
            const fw::SelectGuard font(drawn.Dc(),
                                       reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
            ::SetTextColor(drawn.Dc(), RGB(0, 0, 0));
            ::SetBkMode(drawn.Dc(), TRANSPARENT);
            ::DrawTextW(drawn.Dc(), text.c_str(), -1, &all, DT_WORDBREAK | DT_EXPANDTABS);
        }

        ASSERT_GT(drawn.Ink(), 0);
        EXPECT_EQ(shown.Ink(), drawn.Ink()) << "part of the note's text does not show";
    }
    EXPECT_EQ(notes, 2);
}

}  // namespace
