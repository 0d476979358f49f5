/*
 * Each overload appends its piece to one growing string and returns the sentence itself, so
 * chained calls read in the order they are written.
 */
#include "app/keypreview/Sentence.h"

namespace app {

Sentence& Sentence::operator<<(std::wstring_view text) {
    m_text.append(text);
    return *this;
}

Sentence& Sentence::operator<<(std::string_view ascii) {
    // Widens char by char with no code page, so only ASCII comes out right.
    m_text.append(ascii.begin(), ascii.end());
    return *this;
}

Sentence& Sentence::operator<<(long long number) {
    m_text.append(std::to_wstring(number));
    return *this;
}

Sentence& Sentence::operator<<(unsigned long long number) {
    m_text.append(std::to_wstring(number));
    return *this;
}

}  // namespace app
