// A sentence for a window, put together from texts and numbers. Each piece
// is one call out of line: the key preview builds many such sentences, and
// inlined string growth at each would cost far more program than the texts.
#pragma once

#include <string>
#include <string_view>

namespace app {

class Sentence {
public:
    Sentence& operator<<(std::wstring_view text);
    Sentence& operator<<(std::string_view ascii);  // the settings' names and shares
    Sentence& operator<<(long long number);
    Sentence& operator<<(int number) { return *this << static_cast<long long>(number); }
    Sentence& operator<<(unsigned number) { return *this << static_cast<long long>(number); }
    Sentence& operator<<(unsigned long long number);
    Sentence& operator<<(const wchar_t* text) { return *this << std::wstring_view(text); }
    Sentence& operator<<(const std::wstring& text) { return *this << std::wstring_view(text); }

    const std::wstring& Text() const { return m_text; }

private:
    std::wstring m_text;
};

}  // namespace app
