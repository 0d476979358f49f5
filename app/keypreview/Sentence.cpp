#include "app/keypreview/WideText.h"

namespace app {

WideText& WideText::operator<<(std::wstring_view text) {
    m_text.append(text);
    return *this;
}

WideText& WideText::operator<<(std::string_view ascii) {
    m_text.append(ascii.begin(), ascii.end());
    return *this;
}

WideText& WideText::operator<<(long long number) {
    m_text.append(std::to_wstring(number));
    return *this;
}

WideText& WideText::operator<<(unsigned long long number) {
    m_text.append(std::to_wstring(number));
    return *this;
}

}  // namespace app
