#include "sim/LineOutput.h"

namespace sim {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
    }
    return utf8;
}

LineOutput::LineOutput(HANDLE handle) : m_handle(handle) {
    DWORD mode = 0;
    m_console =
        handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != FALSE;
}

LineOutput::~LineOutput() {
    Flush();  // a last line without its line end
}

LineOutput::int_type LineOutput::overflow(int_type c) {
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
    const std::wstring line = std::move(m_line);
    m_line.clear();
    if (m_handle == nullptr || m_handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    if (m_console) {
        return ::WriteConsoleW(m_handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) !=
               FALSE;
    }
    const std::string bytes = Utf8(line);
    return ::WriteFile(m_handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
               FALSE &&
           written == bytes.size();
}

}  // namespace sim
