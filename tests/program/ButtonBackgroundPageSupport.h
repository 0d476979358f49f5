// Driving the button behaviour and background colour pages as a user would:
// selecting their tab, and reading back what the page shows (static texts,
// screen pixels). Clicks, edits and control states: harness/WindowDriving.h.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cwctype>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "framework/Gdi.h"
#include "sim/SimState.h"

namespace page_driving {

inline constexpr int kButtonTab = 1;
inline constexpr int kBackgroundTab = 2;

// Selects tab `index` as the tab control does when the user clicks it.
inline void SelectTab(Main_page& window, int index) {
    window.m_tabCtrl.SetCurSel(index);
    NMHDR header{window.m_tabCtrl.GetSafeHwnd(), static_cast<UINT_PTR>(window.m_tabCtrl.GetDlgCtrlID()),
                 static_cast<UINT>(TCN_SELCHANGE)};
    window.SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    testing_support::PumpMessages();
}

// The texts of the page's static controls, in template order.
inline std::vector<std::wstring> StaticTexts(const fw::CDialogEx& page) {
    std::vector<std::wstring> texts;
    for (HWND child = ::GetWindow(page.GetSafeHwnd(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        ::GetClassNameW(child, className, static_cast<int>(std::size(className)));
        if (::lstrcmpiW(className, L"Static") == 0) {
            texts.push_back(testing_support::TextOf(child));
        }
    }
    return texts;
}

// A control's text as it is shown: an ampersand only underlines the letter
// after it, the access key, and "&&" shows one ampersand.
inline std::wstring ShownText(const std::wstring& text) {
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}
// The letter a text underlines, in upper case, or 0.
inline wchar_t AccessKey(const std::wstring& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == L'&') {
            if (text[i + 1] != L'&') {
                return static_cast<wchar_t>(std::towupper(text[i + 1]));
            }
            ++i;
        }
    }
    return 0;
}

// Paints what is pending on `page` now.
inline void Repaint(const fw::CDialogEx& page) {
    ::UpdateWindow(page.GetSafeHwnd());
}
inline void RepaintAll(const fw::CDialogEx& page) {
    page.Invalidate(false);
    Repaint(page);
}

// The colour on screen at a point of the page's client area.
inline COLORREF PixelAt(const fw::CDialogEx& page, int x, int y) {
    fw::CClientDC dc(page.GetSafeHwnd());
    return ::GetPixel(dc.GetSafeHdc(), x, y);
}

}  // namespace page_driving
