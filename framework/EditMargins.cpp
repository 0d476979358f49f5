#include "framework/EditMargins.h"

#include <algorithm>

#include "framework/Gdi.h"

namespace fw {
namespace {

constexpr int kNarrowestMargin = 1;  // the text never touches the box's edge

int CaretWidth() {
    DWORD width = 1;
    ::SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0);
    return static_cast<int>(width);
}

// The control's font selected into a device context of its own.
class FontDC {
public:
    explicit FontDC(HWND control)
        : m_dc(control),
          m_font(m_dc.GetSafeHdc(), reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0))) {}
    int Width(std::wstring_view text) const {
        SIZE size{};
        ::GetTextExtentPoint32W(m_dc.GetSafeHdc(), text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    CClientDC m_dc;
    SelectGuard m_font;
};

}  // namespace

void FitEditMargins(HWND edit, int textWidth) {
    if (edit == nullptr) {
        return;
    }
    const LRESULT margins = ::SendMessageW(edit, EM_GETMARGINS, 0, 0);
    const int left = LOWORD(margins);
    const int right = HIWORD(margins);
    RECT area{};
    ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const int needed = textWidth + CaretWidth();
    if (needed <= area.right - area.left) {
        return;
    }
    // The width the margins and the text share; the box's own edge inside
    // its frame is not among it. Never wider than they were.
    const int room = area.right - area.left + left + right - needed;
    const int narrowLeft = std::min(left, std::max(room / 2, kNarrowestMargin));
    const int narrowRight = std::min(right, std::max(room - narrowLeft, kNarrowestMargin));
    ::SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(narrowLeft, narrowRight));
}

int TextWidthIn(HWND control, std::wstring_view text) {
    return FontDC(control).Width(text);
}

int WidestDigitsWidth(HWND control, int count) {
    const FontDC dc(control);
    int widest = 0;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
        widest = std::max(widest, dc.Width(std::wstring_view(&digit, 1)));
    }
    return widest * std::max(count, 0);
}

}  // namespace fw
