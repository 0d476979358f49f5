// What a screen reader and a high-contrast theme get from the windows: every
// box and trackbar named by the label before it, and only system colours
// outside the colour swatches.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/keypreview/KeyPreviewDlg.h"
#include "framework/Gdi.h"
#include "res/resource.h"

namespace {

using testing_support::SetDevice;
using testing_support::TextOf;

std::wstring ClassOf(HWND window) {
    std::array<wchar_t, 64> name{};
    ::GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    return name.data();
}

bool IsStatic(HWND window) {
    return (::SendMessageW(window, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) != 0;
}

// The name the system's accessibility layer gives a control without a text
// of its own: walking back through the dialog's controls in template order,
// the first static text, visible or not; hidden controls are passed over, a
// visible tab stop or group start before any static means no name.
std::wstring NameByLabel(HWND control) {
    for (HWND before = ::GetWindow(control, GW_HWNDPREV); before != nullptr;
         before = ::GetWindow(before, GW_HWNDPREV)) {
        if (IsStatic(before)) {
            return TextOf(before);
        }
        const LONG_PTR style = ::GetWindowLongPtrW(before, GWL_STYLE);
        if ((style & WS_VISIBLE) == 0) {
            continue;
        }
        if ((style & (WS_TABSTOP | WS_GROUP)) != 0) {
            return L"";
        }
    }
    return L"";
}

bool IsNamedByLabel(HWND control) {
    const std::wstring name = ClassOf(control);
    return ::lstrcmpiW(name.c_str(), L"Edit") == 0 || ::lstrcmpiW(name.c_str(), TRACKBAR_CLASSW) == 0;
}

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDevice();
        window_ = testing_support::CreateMainWindow();
    }
    void TearDown() override { window_.reset(); }

    // The main window and its three pages.
    std::vector<const fw::CDialogEx*> Dialogs() const {
        return {window_.get(), window_->Page(0), window_->Page(1), window_->Page(2)};
    }

    std::unique_ptr<Main_page> window_;
};

struct NameCase {
    int dialog;  // 0 main window, 1 chroma key, 2 button settings, 3 background colour
    int id;
    const wchar_t* name;
};

constexpr NameCase kNames[] = {
    {0, IDC_EDIT_RESULT, L"Result :"},
    {0, IDC_EDIT_FW_VERSION, L"FW Version :"},
    {1, IDC_EDIT_BOTTOM_Y, L"Bottom Y"},
    {1, IDC_EDIT_BOTTOM_CB, L"Bottom Cb"},
    {1, IDC_EDIT_BOTTOM_CR, L"Bottom Cr"},
    {1, IDC_EDIT_TOP_Y, L"Top Y"},
    {1, IDC_EDIT_TOP_CB, L"Top Cb"},
    {1, IDC_EDIT_TOP_CR, L"Top Cr"},
    {1, IDC_EDIT_REF_Y, L"Reference Y"},
    {1, IDC_EDIT_REF_CB, L"Reference Cb"},
    {1, IDC_EDIT_REF_CR, L"Reference Cr"},
    {1, IDC_SLIDER_BOTTOM_Y, L"Bottom Y"},
    {1, IDC_SLIDER_BOTTOM_CB, L"Bottom Cb"},
    {1, IDC_SLIDER_BOTTOM_CR, L"Bottom Cr"},
    {1, IDC_SLIDER_TOP_Y, L"Top Y"},
    {1, IDC_SLIDER_TOP_CB, L"Top Cb"},
    {1, IDC_SLIDER_TOP_CR, L"Top Cr"},
    {1, IDC_EDIT_BOTTOM_R, L"R"},
    {1, IDC_EDIT_BOTTOM_G, L"G"},
    {1, IDC_EDIT_BOTTOM_B, L"B"},
    {1, IDC_EDIT_REF_R, L"R"},
    {1, IDC_EDIT_REF_G, L"G"},
    {1, IDC_EDIT_REF_B, L"B"},
    {1, IDC_EDIT_TOP_R, L"R"},
    {1, IDC_EDIT_TOP_G, L"G"},
    {1, IDC_EDIT_TOP_B, L"B"},
    {3, IDC_EDIT_R, L"R"},
    {3, IDC_EDIT_G, L"G"},
    {3, IDC_EDIT_B, L"B"},
};

TEST_F(AccessibilityTest, EveryBoxAndTrackbarIsNamedByTheLabelBeforeIt) {
    const std::vector<const fw::CDialogEx*> dialogs = Dialogs();
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(testing::Message() << "dialog " << c.dialog << ", control " << c.id);
        HWND control = dialogs[c.dialog]->GetDlgItem(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(NameByLabel(control), c.name);
    }
}

// A box or trackbar added later without a label shows up here.
TEST_F(AccessibilityTest, NoBoxOrTrackbarIsLeftUnnamed) {
    const std::vector<const fw::CDialogEx*> dialogs = Dialogs();
    size_t checked = 0;
    for (size_t d = 0; d < dialogs.size(); ++d) {
        for (HWND child = ::GetWindow(dialogs[d]->GetSafeHwnd(), GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (!IsNamedByLabel(child)) {
                continue;
            }
            ++checked;
            const int id = ::GetDlgCtrlID(child);
            const bool listed = std::any_of(std::begin(kNames), std::end(kNames), [&](const NameCase& c) {
                return c.dialog == static_cast<int>(d) && c.id == id;
            });
            EXPECT_TRUE(listed) << "dialog " << d << ", control " << id << " named \"" << NameByLabel(child)
                                << "\"";
        }
    }
    EXPECT_EQ(checked, std::size(kNames));
}

// ---- System colours -----------------------------------------------------------

// Puts a high-contrast-like set of system colours in place while it lives.
class SystemColours {
public:
    SystemColours() {
        for (size_t i = 0; i < kElements.size(); ++i) {
            m_saved[i] = ::GetSysColor(kElements[i]);
        }
        ::SetSysColors(static_cast<int>(kElements.size()), kElements.data(), kContrast.data());
    }
    ~SystemColours() { ::SetSysColors(static_cast<int>(kElements.size()), kElements.data(), m_saved.data()); }
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

    static bool IsCurrentSystemColour(COLORREF colour) {
        for (int index = 0; index <= COLOR_MENUBAR; ++index) {
            if (::GetSysColor(index) == colour) {
                return true;
            }
        }
        return false;
    }

private:
    static constexpr std::array<int, 6> kElements{COLOR_WINDOW,  COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                                  COLOR_BTNTEXT, COLOR_GRAYTEXT,   COLOR_HIGHLIGHT};
    static constexpr std::array<COLORREF, 6> kContrast{RGB(1, 2, 3),     RGB(250, 250, 10),
                                                       RGB(3, 2, 60),    RGB(240, 240, 241),
                                                       RGB(20, 200, 20), RGB(120, 10, 200)};
    std::array<COLORREF, 6> m_saved{};
};

// Each control asks its dialog for its colours; the answer must come from the
// system's colours, so a high-contrast theme reaches every control.
TEST_F(AccessibilityTest, ControlsGetOnlySystemColours) {
    SystemColours colours;
    testing_support::PumpMessages();
    const fw::CClientDC clientDc(window_->GetSafeHwnd());
    const HDC dc = clientDc.GetSafeHdc();
    for (const fw::CDialogEx* dialog : Dialogs()) {
        for (HWND child = ::GetWindow(dialog->GetSafeHwnd(), GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            for (UINT message : {WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, WM_CTLCOLORBTN}) {
                SCOPED_TRACE(testing::Message()
                             << "control " << ::GetDlgCtrlID(child) << " ("
                             << testing::PrintToString(ClassOf(child)) << "), message " << message);
                ::SetTextColor(dc, RGB(7, 7, 7));
                ::SetBkColor(dc, RGB(7, 7, 7));
                const auto brush = reinterpret_cast<HBRUSH>(dialog->SendMessage(
                    message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
                if (brush != nullptr) {
                    LOGBRUSH logBrush{};
                    ASSERT_EQ(::GetObjectW(brush, sizeof(logBrush), &logBrush),
                              static_cast<int>(sizeof(logBrush)));
                    EXPECT_TRUE(SystemColours::IsCurrentSystemColour(logBrush.lbColor)) << logBrush.lbColor;
                }
                const COLORREF text = ::GetTextColor(dc);
                EXPECT_TRUE(text == RGB(7, 7, 7) || SystemColours::IsCurrentSystemColour(text)) << text;
            }
        }
    }
}

// The key preview, a window of its own: each box and trackbar named by the
// label before it, and the plane and the picture, controls of the program's
// own that a screen reader reaches by Tab, by their text.
TEST_F(AccessibilityTest, TheKeyPreviewsControlsAreNamed) {
    ::SendMessageW(window_->GetSafeHwnd(), WM_SYSCOMMAND, IDM_KEY_PREVIEW, 0);
    testing_support::PumpMessages();
    ASSERT_NE(window_->m_pKeyPreview, nullptr);
    HWND preview = window_->m_pKeyPreview->GetSafeHwnd();
    const struct {
        int id;
        const wchar_t* name;
    } names[] = {
        {IDC_KP_PLANE_Y, L"Plane &Y"},
        {IDC_KP_UNDER_MOUSE, L"Under the mouse"},
        {IDC_KP_COLOUR_SHARE, L"All colours"},
        {IDC_KP_PICTURE_SHARE, L"In the picture"},
        {IDC_KP_MARK_SHARES, L"Marked"},
        {IDC_KP_SELECTION, L"Selection"},
        {IDC_KP_TRIM, L"&Trim %"},
        {IDC_KP_MARGIN, L"&Margin"},
        {IDC_KP_HOLES, L"&Holes %"},
        {IDC_KP_NAMED_TEXT,
         L"Colour bars at 100 % and 75 %, white, grey and black: the keyed ones show the checkerboard"},
    };
    std::size_t named = 0;
    for (HWND child = ::GetWindow(preview, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!IsNamedByLabel(child)) {
            continue;
        }
        ++named;
        const int id = ::GetDlgCtrlID(child);
        const auto listed =
            std::find_if(std::begin(names), std::end(names), [&](const auto& n) { return n.id == id; });
        ASSERT_NE(listed, std::end(names)) << "control " << id << " named \"" << NameByLabel(child) << "\"";
        EXPECT_EQ(NameByLabel(child), listed->name) << "control " << id;
    }
    EXPECT_EQ(named, std::size(names));
    EXPECT_EQ(TextOf(::GetDlgItem(preview, IDC_KP_PLANE)).rfind(L"Cb-Cr plane at Y ", 0), 0u);
    EXPECT_EQ(TextOf(::GetDlgItem(preview, IDC_KP_PICTURE)), L"Picture");
}

}  // namespace
