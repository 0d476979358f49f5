#include "DebugOutputCapture.h"

#include <windows.h>

namespace testing_support {
namespace {

#ifndef DBG_PRINTEXCEPTION_WIDE_C
#define DBG_PRINTEXCEPTION_WIDE_C 0x4001000AL
#endif

std::vector<std::wstring>* g_texts = nullptr;

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (g_texts == nullptr || record->NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const auto length = static_cast<size_t>(record->ExceptionInformation[0]);
    if (record->ExceptionCode == static_cast<DWORD>(DBG_PRINTEXCEPTION_WIDE_C)) {
        const auto* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
        // The length counts the terminator.
        g_texts->emplace_back(text, length > 0 ? length - 1 : 0);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C) {
        // The narrow copy that follows a wide one on newer systems; keep it
        // only when no wide form was seen (older systems raise only this one).
        const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        const std::string narrow(text, length > 0 ? length - 1 : 0);
        const std::wstring widened(narrow.begin(), narrow.end());
        if (g_texts->empty() || g_texts->back() != widened) {
            g_texts->push_back(widened);
        }
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

DebugOutputCapture::DebugOutputCapture() {
    g_texts = &m_texts;
    m_handler = ::AddVectoredExceptionHandler(1, OnException);
}

DebugOutputCapture::~DebugOutputCapture() {
    ::RemoveVectoredExceptionHandler(m_handler);
    g_texts = nullptr;
}

}  // namespace testing_support
