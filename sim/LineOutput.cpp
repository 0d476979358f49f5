#include "sim/LineOutput.h"

#include "framework/ConsoleWrite.h"
#include "settings/WideToUtf8.h"

namespace sim {

LineOutput::LineOutput(HANDLE handle) : m_handle(handle) {}

LineOutput::~LineOutput() {
    Flush();  // a last line without its line end
}

LineOutput::int_type LineOutput::overflow(int_type c) {
    // An eof argument carries no character; not_eof reports success without storing anything.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const wchar_t character = traits_type::to_char_type(c);
    m_line.push_back(character);
    if (character == L'\n' && !Flush()) {
        return traits_type::eof();
    }
    return c;
}

std::streamsize LineOutput::xsputn(const wchar_t* text, std::streamsize count) {
    for (std::streamsize i = 0; i < count; ++i) {
        if (traits_type::eq_int_type(overflow(traits_type::to_int_type(text[i])), traits_type::eof())) {
            return i;
        }
    }
    return count;
}

int LineOutput::sync() {
    return Flush() ? 0 : -1;
}

bool LineOutput::Flush() {
    if (m_line.empty()) {
        return true;
    }
    // The text is taken out before writing, so a refused line is dropped and not sent again.
    const std::wstring line = std::move(m_line);
    m_line.clear();
    return fw::WriteConsoleText(m_handle, settings::ToUtf8(line));
}

}  // namespace sim
