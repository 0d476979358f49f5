// A sentence for a window, put together from texts and numbers. Each piece
// is one call out of line: the key preview builds many such sentences, and
// inlined string growth at each would cost far more program than the texts.
#pragma once

#include <string>
#include <string_view>

namespace app {

class WideText {
public:
    WideText& operator<<(std::wstring_view text);
    WideText& operator<<(std::string_view ascii);  // the settings' names and shares
    WideText& operator<<(long long number);
    WideText& operator<<(int number) { return *this << static_cast<long long>(number); }
    WideText& operator<<(unsigned number) { return *this << static_cast<long long>(number); }
    WideText& operator<<(unsigned long long number);
    WideText& operator<<(const wchar_t* text) { return *this << std::wstring_view(text); }
    WideText& operator<<(const std::wstring& text) { return *this << std::wstring_view(text); }

    const std::wstring& Text() const { return m_text; }

private:
    std::wstring m_text;
};

}  // namespace app
