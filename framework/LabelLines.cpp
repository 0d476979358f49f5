#include "framework/LabelLines.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "framework/Gdi.h"
#include "framework/Window.h"

namespace fw {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// The text drawn as the label draws it: tabs expanded, an ampersand
// underlining the letter after it unless the label says otherwise.
UINT DrawFormat(HWND label) {
    const LONG_PTR style = ::GetWindowLongPtrW(label, GWL_STYLE);
    return DT_EXPANDTABS | ((style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0u);
}

int LineWidth(HDC dc, const std::wstring& line, UINT format) {
    RECT rect{};
    ::DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &rect, DT_CALCRECT | DT_SINGLELINE | format);
    return rect.right - rect.left;
}

// The lines the text wraps into at `width`, as the system wraps a label:
// at its line breaks, and between words where the next would pass the edge
// (a word wider than the label stays whole on a line of its own).
std::vector<std::wstring> WrappedLines(HDC dc, const std::wstring& text, int width, UINT format) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        std::wstring paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == L'\r') {
            paragraph.pop_back();
        }
        std::wstring line;
        size_t word = 0;
        while (word <= paragraph.size()) {
            size_t next = paragraph.find(L' ', word);
            if (next == std::wstring::npos) {
                next = paragraph.size();
            }
            const std::wstring piece = paragraph.substr(word, next - word);
            if (word == 0) {
                line = piece;
            } else if (LineWidth(dc, line + L' ' + piece, format) <= width) {
                line += L' ' + piece;
            } else {
                lines.push_back(line);
                line = piece;
            }
            word = next + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Paints the label with its lines closer together, when that is what makes
// them fit; false when the system's own painting is the right one.
bool PaintFitted(HWND label) {
    const LONG_PTR style = ::GetWindowLongPtrW(label, GWL_STYLE);
    if ((style & SS_TYPEMASK) != SS_LEFT || !::IsWindowEnabled(label)) {
        return false;
    }
    const RECT rect = CWnd(label).GetClientRect();
    const int width = static_cast<int>(rect.right);
    const int boxHeight = static_cast<int>(rect.bottom);
    const std::wstring text = CWnd(label).GetWindowText();
    const UINT format = DrawFormat(label);
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));

    std::vector<std::wstring> lines;
    TEXTMETRICW metrics{};
    {
        const CClientDC measure(label);
        const SelectGuard selected(measure.GetSafeHdc(), font);
        ::GetTextMetricsW(measure.GetSafeHdc(), &metrics);
        lines = WrappedLines(measure.GetSafeHdc(), text, width, format);
    }
    const int count = static_cast<int>(lines.size());
    const int height = metrics.tmHeight;
    // A line's glyphs fill its cell but for the internal leading at its top.
    const int glyphs = height - metrics.tmInternalLeading;
    if (count * height <= boxHeight || count < 2) {
        return false;  // every line fits at the font's own spacing (or one alone cannot be helped)
    }
    // As far apart as the box allows, the first line's glyphs at its top and
    // the last line's at its bottom.
    const int spacing = std::min(height, (boxHeight - glyphs) / (count - 1));
    if (spacing < glyphs) {
        return false;  // lines any closer would overlap: the system's cut it is
    }
    // Where the system puts the first line, unless the last would then pass
    // the box's bottom: then higher, into the first line's internal leading.
    const int first = std::min(0, boxHeight - (count - 1) * spacing - height);

    const CPaintDC paint(label);
    const HDC dc = paint.GetSafeHdc();
    // The parent decides the label's colours, as for the system's own painting.
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(label), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(label)));
    ::FillRect(dc, &rect, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_3DFACE));
    const SelectGuard selected(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        RECT cell{0, first + i * spacing, width, first + i * spacing + height};
        ::DrawTextW(dc, lines[i].c_str(), static_cast<int>(lines[i].size()), &cell,
                    DT_SINGLELINE | DT_NOCLIP | format);
    }
    return true;
}

LRESULT CALLBACK LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                           DWORD_PTR /*data*/) {
    switch (message) {
        case WM_PAINT:
            if (PaintFitted(label)) {
                return 0;
            }
            break;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(label, LabelProc, kSubclassId);
            break;
        default:
            break;
    }
    return ::DefSubclassProc(label, message, wParam, lParam);
}

}  // namespace

void FitLabelLines(HWND label) {
    if (label != nullptr) {
        ::SetWindowSubclass(label, LabelProc, kSubclassId, 0);
    }
}

void FitLabelLinesOf(HWND dialog) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        ::GetClassNameW(child, className, static_cast<int>(std::size(className)));
        const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
        if (::lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT) {
            FitLabelLines(child);
        }
    }
}

}  // namespace fw
