#include "DebugOutputCapture.h"

#include <windows.h>

namespace testing_support {
namespace {

#ifndef DBG_PRINTEXCEPTION_WIDE_C
#define DBG_PRINTEXCEPTION_WIDE_C 0x4001000AL
#endif

std::vector<std::wstring>* g_texts = nullptr;
bool g_withDeviceTrace = false;

// The device layer's trace is left out unless asked for: the tests of the
// program's own fixed texts expect exactly those.
bool Keep(const std::wstring& text) {
    return g_withDeviceTrace || text.rfind(L"QRT48: ", 0) != 0;
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (g_texts == nullptr || record->NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const auto length = static_cast<size_t>(record->ExceptionInformation[0]);
    if (record->ExceptionCode == static_cast<DWORD>(DBG_PRINTEXCEPTION_WIDE_C)) {
        const auto* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
        // The length counts the terminator.
        std::wstring wide(text, length > 0 ? length - 1 : 0);
        if (Keep(wide)) {
            g_texts->push_back(std::move(wide));
        }
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C) {
        // The narrow copy that follows a wide one on newer systems; keep it
        // only when no wide form was seen (older systems raise only this one).
        const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        const std::string narrow(text, length > 0 ? length - 1 : 0);
        const std::wstring widened(narrow.begin(), narrow.end());
        if (Keep(widened) && (g_texts->empty() || g_texts->back() != widened)) {
            g_texts->push_back(widened);
        }
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

DebugOutputCapture::DebugOutputCapture(Lines lines) {
    g_texts = &m_texts;
    g_withDeviceTrace = lines == Lines::WithDeviceTrace;
    m_handler = ::AddVectoredExceptionHandler(1, OnException);
}

DebugOutputCapture::~DebugOutputCapture() {
    ::RemoveVectoredExceptionHandler(m_handler);
    g_texts = nullptr;
}

std::vector<std::wstring> DebugOutputCapture::TextsWith(const std::wstring& part) const {
    std::vector<std::wstring> texts;
    for (const std::wstring& text : m_texts) {
        if (text.find(part) != std::wstring::npos) {
            texts.push_back(text);
        }
    }
    return texts;
}

std::string DebugOutputCapture::AllText() const {
    std::string all;
    for (const std::wstring& text : m_texts) {
        for (const wchar_t c : text) {
            all.push_back(static_cast<char>(c));
        }
    }
    return all;
}

}  // namespace testing_support
