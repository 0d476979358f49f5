// Driving the chroma key page inside the real main window: the messages a
// user's actions send, and reading the page's boxes and trackbars back.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "res/resource.h"

namespace chroma_testing {

using testing_support::TextOf;

// The boxes of one group, in the order Y, Cb, Cr, R, G, B.
struct GroupIds {
    const char* name;
    std::array<int, 3> ycbcr;
    std::array<int, 3> rgb;
    std::array<int, 3> sliders;  // 0: the group has no trackbars
};

inline constexpr GroupIds kBottom{"Bottom",
                                  {IDC_EDIT_BOTTOM_Y, IDC_EDIT_BOTTOM_CB, IDC_EDIT_BOTTOM_CR},
                                  {IDC_EDIT_BOTTOM_R, IDC_EDIT_BOTTOM_G, IDC_EDIT_BOTTOM_B},
                                  {IDC_SLIDER_BOTTOM_Y, IDC_SLIDER_BOTTOM_CB, IDC_SLIDER_BOTTOM_CR}};
inline constexpr GroupIds kTop{"Top",
                               {IDC_EDIT_TOP_Y, IDC_EDIT_TOP_CB, IDC_EDIT_TOP_CR},
                               {IDC_EDIT_TOP_R, IDC_EDIT_TOP_G, IDC_EDIT_TOP_B},
                               {IDC_SLIDER_TOP_Y, IDC_SLIDER_TOP_CB, IDC_SLIDER_TOP_CR}};
inline constexpr GroupIds kReference{"Reference",
                                     {IDC_EDIT_REF_Y, IDC_EDIT_REF_CB, IDC_EDIT_REF_CR},
                                     {IDC_EDIT_REF_R, IDC_EDIT_REF_G, IDC_EDIT_REF_B},
                                     {0, 0, 0}};

// Everything the page shows as values: 18 texts and 6 trackbar positions.
struct PageValues {
    std::array<std::wstring, 18> texts;
    std::array<int, 6> positions{};
    bool operator==(const PageValues&) const = default;
};

inline std::wstring Triple(const std::wstring& a, const std::wstring& b, const std::wstring& c) {
    return a + L"," + b + L"," + c;
}
inline std::wstring Triple(int a, int b, int c) {
    return Triple(std::to_wstring(a), std::to_wstring(b), std::to_wstring(c));
}

// The main window as the program creates it, with the emulated device
// attached (firmware 10, so the page's controls are enabled).
class ChromaPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::SetDevice(DeviceSetup());
        window_ = testing_support::CreateMainWindow();
        ASSERT_NE(Page().GetSafeHwnd(), nullptr);
        ASSERT_TRUE(sim::ClearLog());
    }
    void TearDown() override { window_.reset(); }

    virtual std::function<void(sim::State&)> DeviceSetup() const { return {}; }

public:
    Main_page& Window() const { return *window_; }
    CQuorvinDlg& Page() const { return window_->m_pageChroma; }
    HWND Item(int id) const { return Page().GetDlgItem(id); }

    std::wstring Text(int id) const { return TextOf(Page(), id); }
    void SetText(int id, const std::wstring& text) const { testing_support::SetText(Page(), id, text); }
    int Position(int sliderId) const { return testing_support::TrackbarPos(Page(), sliderId); }

    std::wstring YCbCrOf(const GroupIds& group) const {
        return Triple(Text(group.ycbcr[0]), Text(group.ycbcr[1]), Text(group.ycbcr[2]));
    }
    std::wstring RgbOf(const GroupIds& group) const {
        return Triple(Text(group.rgb[0]), Text(group.rgb[1]), Text(group.rgb[2]));
    }
    std::wstring PositionsOf(const GroupIds& group) const {
        return Triple(Position(group.sliders[0]), Position(group.sliders[1]), Position(group.sliders[2]));
    }

    PageValues Values() const {
        PageValues values;
        size_t t = 0;
        size_t p = 0;
        for (const GroupIds* group : {&kBottom, &kReference, &kTop}) {
            for (int id : group->ycbcr) {
                values.texts[t++] = Text(id);
            }
            for (int id : group->rgb) {
                values.texts[t++] = Text(id);
            }
            for (int id : group->sliders) {
                if (id != 0) {
                    values.positions[p++] = Position(id);
                }
            }
        }
        return values;
    }

    // A user's actions, as the messages they send to the page.
    void Click(int id) const { testing_support::Click(Page(), id); }
    void LeaveBox(int id) const { testing_support::LeaveEdit(Page(), id); }
    void TypeAndLeave(int id, const std::wstring& text) const {
        SetText(id, text);
        LeaveBox(id);
    }
    // The trackbar's thumb moves, then the trackbar tells its parent.
    void Scroll(int sliderId, int position, int code = TB_THUMBTRACK) const {
        ::SendMessageW(Item(sliderId), TBM_SETPOS, TRUE, position);
        Page().SendMessage(WM_HSCROLL,
                           MAKEWPARAM(code, code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? position : 0),
                           reinterpret_cast<LPARAM>(Item(sliderId)));
    }
    void ReleaseCapture(int sliderId) const {
        NMHDR header{Item(sliderId), static_cast<UINT_PTR>(sliderId), static_cast<UINT>(NM_RELEASEDCAPTURE)};
        Page().SendMessage(WM_NOTIFY, sliderId, reinterpret_cast<LPARAM>(&header));
    }
    // Bottom and Top through their boxes, as a user types and leaves them.
    void TypeGroup(const GroupIds& group, int y, int cb, int cr) const {
        TypeAndLeave(group.ycbcr[0], std::to_wstring(y));
        TypeAndLeave(group.ycbcr[1], std::to_wstring(cb));
        TypeAndLeave(group.ycbcr[2], std::to_wstring(cr));
    }

protected:
    std::unique_ptr<Main_page> window_;
};

}  // namespace chroma_testing
