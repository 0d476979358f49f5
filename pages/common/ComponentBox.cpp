/*
 * Reads colour component boxes as numbers or bytes, corrects their texts on focus loss and fits
 * their margins, with one parse behind every value.
 */
#include "pages/common/ComponentBox.h"

#include <string>

#include "framework/EditMargins.h"
#include "settings/ValueParse.h"

namespace pages {

int ValueOf(const fw::CWnd& box) {
    return settings::ParseValue(box.GetWindowText());
}

std::uint8_t ComponentOf(const fw::CWnd& box) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(ValueOf(box)) & 0xFFu);
}

void MakeRoomForThreeDigits(std::span<const fw::CWnd* const> boxes) {
    // Taking front() of an empty span is undefined.
    if (boxes.empty()) {
        return;
    }
    const int width = fw::WidestDigitsWidth(boxes.front()->GetSafeHwnd(), 3);
    for (const fw::CWnd* box : boxes) {
        fw::FitEditMargins(box->GetSafeHwnd(), width);
    }
}

int ApplyFocusLoss(const fw::CWnd& box, settings::EmptyText empty) {
    const std::wstring text = box.GetWindowText();
    const std::wstring after = settings::TextAfterFocusLoss(text, empty);
    if (after != text) {
        box.SetWindowText(after);
    }
    // Parsed from the old text, so the caller can still see an out-of-range number after the box
    // was rewritten.
    return settings::ParseValue(text);
}

}  // namespace pages
