#include "pages/common/ComponentBox.h"

#include <string>

#include "pages/chroma/ValueParse.h"

namespace pages {

int ValueOf(const fw::CWnd& box) {
    return chroma::ParseValue(box.GetWindowText());
}

std::uint8_t ComponentOf(const fw::CWnd& box) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(ValueOf(box)) & 0xFFu);
}

int ApplyFocusLoss(const fw::CWnd& box, EmptyText empty) {
    const std::wstring text = box.GetWindowText();
    const std::wstring after = TextAfterFocusLoss(text, empty);
    if (after != text) {
        box.SetWindowText(after);
    }
    return chroma::ParseValue(text);
}

}  // namespace pages
