// The screen colour picker with real input: "Pen", then a left click that
// the system delivers as raw input, over a window of a known colour.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ChromaPageTestSupport.h"
#include "PickerTestSupport.h"
#include "framework/Gdi.h"
#include "pages/chroma/ColourPicker.h"

using namespace chroma_testing;

namespace {

// Presses "Pen" on the real page, puts a window of one known colour under the cursor, injects a
// left click and checks that all three colour groups end up with that colour. The platform calls
// are the real ones; the two that change the system cursors pass through counters first. Those
// counters must be installed before "Pen" is pressed, which the fixture does by holding them as a
// member. The pixel is read back from the screen before the click, so a covered target fails there
// and not as a wrong pick.
constexpr COLORREF kTargetColour = RGB(40, 180, 90);
constexpr int kTargetLeft = 300;
constexpr int kTargetTop = 320;
constexpr int kTargetSize = 120;

// The real platform, with the cursor calls counted on their way through.
class CountingCursorCalls {
public:
    // The hooks are static functions with no object to count in, so the counts are static too and
    // have to start from zero for each instance. All other entries keep their default.
    CountingCursorCalls() {
        s_sets = 0;
        s_restores = 0;
        chroma::PickerPlatform platform = chroma::DefaultPickerPlatform();
        platform.setSystemCursor = &SetSystemCursor;
        platform.restoreSystemCursors = &RestoreSystemCursors;
        m_previous = chroma::SetPickerPlatform(platform);
    }
    ~CountingCursorCalls() { chroma::SetPickerPlatform(m_previous); }
    CountingCursorCalls(const CountingCursorCalls&) = delete;
    CountingCursorCalls& operator=(const CountingCursorCalls&) = delete;

    static inline int s_sets = 0;
    static inline int s_restores = 0;

private:
    // Forwards to a fresh default platform. Going through the installed one would lead straight
    // back into this function.
    static BOOL WINAPI SetSystemCursor(HCURSOR cursor, DWORD id) {
        ++s_sets;
        return chroma::DefaultPickerPlatform().setSystemCursor(cursor, id);
    }
    static BOOL RestoreSystemCursors() {
        ++s_restores;
        return chroma::DefaultPickerPlatform().restoreSystemCursors();
    }
    chroma::PickerPlatform m_previous{};
};

// A borderless top-most window filled with one colour.
class ColourTarget {
public:
    // No paint code is needed: DefWindowProcW erases the window with the class brush, and
    // UpdateWindow has that done before the constructor returns.
    ColourTarget() : m_brush(::CreateSolidBrush(kTargetColour)) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hbrBackground = m_brush.Get();
        windowClass.lpszClassName = kClassName;
        m_atom = ::RegisterClassW(&windowClass);
        m_hWnd = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP | WS_VISIBLE,
                                   kTargetLeft, kTargetTop, kTargetSize, kTargetSize, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
        ::UpdateWindow(m_hWnd);
    }
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    ~ColourTarget() {
        if (m_hWnd != nullptr) {
            ::DestroyWindow(m_hWnd);
        }
        if (m_atom != 0) {
            ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr));
        }
    }
    ColourTarget(const ColourTarget&) = delete;
    ColourTarget& operator=(const ColourTarget&) = delete;

    HWND Get() const { return m_hWnd; }
    // In screen coordinates: 300 + 120 / 2 = 360 and 320 + 120 / 2 = 380.
    POINT Centre() const { return {kTargetLeft + kTargetSize / 2, kTargetTop + kTargetSize / 2}; }

private:
    static constexpr wchar_t kClassName[] = L"QRT48PickerTestTarget";
    fw::GdiObject<HBRUSH> m_brush;
    ATOM m_atom = 0;
    HWND m_hWnd = nullptr;
};

class PickerEndToEnd : public picker_testing::PickingPageTest {
protected:
    CountingCursorCalls counting_;
};

TEST_F(PickerEndToEnd, ALeftClickOnTheDesktopPicksThePixelUnderTheCursor) {
    Click(IDC_BUTTON_PEN);
    ASSERT_TRUE(g_bPicking);

    ColourTarget target;
    ASSERT_NE(target.Get(), nullptr);
    testing_support::PumpMessages();
    const POINT centre = target.Centre();
    ASSERT_TRUE(::SetCursorPos(centre.x, centre.y));
    testing_support::PumpMessages();
    {
        // The screen must show the target before the click means anything.
        fw::CreatedDC screen(L"DISPLAY");
        ASSERT_EQ(::GetPixel(screen.GetSafeHdc(), centre.x, centre.y), kTargetColour);
    }
    ASSERT_TRUE(g_bPicking);  // moving the cursor picks nothing

    ASSERT_TRUE(testing_support::SendLeftClick());

    // The injected click comes back through the message queue, so messages are pumped until
    // picking ends or the wait runs out.
    ASSERT_TRUE(testing_support::PumpUntil([] { return !g_bPicking; }, 5000)) << "no raw left press arrived";
    const std::wstring rgb =
        Triple(GetRValue(kTargetColour), GetGValue(kTargetColour), GetBValue(kTargetColour));
    EXPECT_EQ(RgbOf(kReference), rgb);
    EXPECT_EQ(RgbOf(kBottom), rgb);
    EXPECT_EQ(RgbOf(kTop), rgb);
    EXPECT_TRUE(testing_support::IsEnabled(Page(), IDC_BUTTON_PEN));
    EXPECT_FALSE(::IsIconic(Window().GetSafeHwnd()));
    EXPECT_EQ(CountingCursorCalls::s_restores, 1);
}

}  // namespace
