// The chroma key page's screen colour picker: "Pen" starts picking, and the
// next left-button press anywhere on the desktop takes the colour under the
// cursor into the Reference, Bottom and Top groups.
#include "pages/chroma/ChromaPage.h"

#include "device/SessionHost.h"
#include "framework/portable/UniqueHandle.h"
#include "pages/chroma/ColourPicker.h"
#include "pages/common/ComponentBox.h"
#include "settings/ColourConversion.h"

namespace {

constexpr USHORT kGenericDesktopPage = 0x01;
constexpr USHORT kMouseUsage = 0x02;
constexpr DWORD kNormalArrowCursor = 32512;  // OCR_NORMAL
// Relative to the current directory, looked up anew at each "Pen" press.
constexpr wchar_t kPickingCursorFile[] = L"res\\cursor1.cur";

using CursorHandle = fw::UniqueHandle<HCURSOR, &::DestroyCursor>;

}  // namespace

void CQuorvinDlg::RegisterForRawMouseInput() const {
    // Every mouse event of the desktop, also while the tool is not in the
    // foreground: the pick's press usually lands on another program's window.
    RAWINPUTDEVICE mouse{};
    mouse.usUsagePage = kGenericDesktopPage;
    mouse.usUsage = kMouseUsage;
    mouse.dwFlags = RIDEV_INPUTSINK;
    mouse.hwndTarget = m_hWnd;
    ::RegisterRawInputDevices(&mouse, 1, sizeof(mouse));  // without it "Pen" simply never picks
}

void CQuorvinDlg::OnBnClickedPen() {
    // The tool's window goes out of the way of the colour to pick.
    MainWindow().ShowWindow(SW_MINIMIZE);
    g_bPicking = true;
    m_btnPen.EnableWindow(false);
    device::ReportResult(L"");

    // The picking cursor is optional: without the file the arrow stays as it is.
    CursorHandle cursor(::LoadCursorFromFileW(kPickingCursorFile));
    if (cursor && chroma::CurrentPickerPlatform().setSystemCursor(cursor.Get(), kNormalArrowCursor)) {
        (void)cursor.Detach();  // the system owns it now; it takes it only on success
    }
}

void CQuorvinDlg::OnRawInput(UINT /*inputCode*/, HRAWINPUT input) {
    Default();  // the system's own clean-up of the record

    const chroma::RawInputRecord record(input);
    if (!chroma::IsPickPress(record.Get(), record.Size(), g_bPicking)) {
        return;
    }
    const chroma::PickerPlatform& platform = chroma::CurrentPickerPlatform();
    POINT cursor{};
    if (!platform.getCursorPos(&cursor)) {
        return;  // picking stays on; the next press tries again
    }
    const COLORREF colour = platform.readScreenPixel(cursor);
    if (colour == CLR_INVALID) {
        return;  // no colour to take: picking stays on as well
    }
    Pick(colour);
}

void CQuorvinDlg::Pick(COLORREF colour) {
    const int components[] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (const GroupControls* group : {&kReferenceGroup, &kBottomGroup, &kTopGroup}) {
        for (int i = 0; i < 3; ++i) {
            (this->*group->rgb[i]).SetWindowInt(components[i]);
        }
    }

    const settings::YCbCr ycbcr = settings::RgbToYCbCr(pages::ValueOf(m_editRefR), pages::ValueOf(m_editRefG),
                                                       pages::ValueOf(m_editRefB));
    const int values[] = {ycbcr.y, ycbcr.cb, ycbcr.cr};
    for (const GroupControls* group : {&kReferenceGroup, &kTopGroup, &kBottomGroup}) {
        for (int i = 0; i < 3; ++i) {
            (this->*group->ycbcr[i]).SetWindowInt(values[i]);
        }
    }
    // Only the two groups with trackbars; the groups' R, G, B keep the picked colour itself.
    for (const GroupControls* group : {&kBottomGroup, &kTopGroup}) {
        for (int i = 0; i < 3; ++i) {
            (this->*group->sliders[i]).SetPos(values[i], true);
        }
    }

    g_bPicking = false;
    m_btnPen.EnableWindow(true);
    MainWindow().ShowWindow(SW_SHOWNORMAL);
    chroma::CurrentPickerPlatform().restoreSystemCursors();
}

void CQuorvinDlg::OnDestroy() {
    // Closing the tool while picking must not leave the picking cursor on the desktop.
    if (g_bPicking) {
        g_bPicking = false;
        chroma::CurrentPickerPlatform().restoreSystemCursors();
    }
}
