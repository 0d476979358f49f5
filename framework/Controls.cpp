/*
 * Wraps the tab control's item messages for adding labels and reading them and their rectangles
 * back; nothing is kept here.
 */
#include "framework/Controls.h"

#include <vector>

namespace fw {

void CTabCtrl::InsertItem(int index, const std::wstring& text) const {
    std::wstring buffer = text;  // the control's item record wants a mutable pointer
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer.data();
    TabCtrl_InsertItem(m_hWnd, index, &item);
}

RECT CTabCtrl::GetItemRect(int index) const {
    RECT rect{};
    TabCtrl_GetItemRect(m_hWnd, index, &rect);
    return rect;
}

std::wstring CTabCtrl::GetItemText(int index) const {
    std::vector<wchar_t> buffer(256, L'\0');
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    if (!TabCtrl_GetItem(m_hWnd, index, &item)) {
        return {};
    }
    // The control may redirect pszText to its own text instead of filling the buffer, hence the
    // read through the pointer.
    return std::wstring(item.pszText);
}

}  // namespace fw
