#include "framework/EditMargins.h"

#include <algorithm>
#include <string>

#include "framework/Gdi.h"

namespace fw {
namespace {

constexpr int kNarrowestMargin = 1;  // the text never touches the box's edge

int TextWidth(HWND edit, std::wstring_view text) {
    const CClientDC dc(edit);
    const SelectGuard font(dc.GetSafeHdc(), reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc.GetSafeHdc(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int CaretWidth() {
    DWORD width = 1;
    ::SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0);
    return static_cast<int>(width);
}

}  // namespace

void FitEditMargins(HWND edit, std::wstring_view widest) {
    if (edit == nullptr) {
        return;
    }
    const LRESULT margins = ::SendMessageW(edit, EM_GETMARGINS, 0, 0);
    const int left = LOWORD(margins);
    const int right = HIWORD(margins);
    RECT area{};
    ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const int needed = TextWidth(edit, widest) + CaretWidth();
    if (needed <= area.right - area.left) {
        return;
    }
    // The width the margins and the text share; the box's own edge inside
    // its frame is not among it.
    const int room = area.right - area.left + left + right - needed;
    // Never wider than they were.
    const int narrowLeft = std::min(left, std::max(room / 2, kNarrowestMargin));
    const int narrowRight = std::min(right, std::max(room - narrowLeft, kNarrowestMargin));
    ::SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(narrowLeft, narrowRight));
}

std::wstring WidestDigits(HWND edit, int count) {
    wchar_t widest = L'0';
    int widestWidth = 0;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
        const int width = TextWidth(edit, std::wstring_view(&digit, 1));
        if (width > widestWidth) {
            widest = digit;
            widestWidth = width;
        }
    }
    return std::wstring(static_cast<size_t>(std::max(count, 0)), widest);
}

}  // namespace fw
