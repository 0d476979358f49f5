#include "capture/DirectShowModule.h"

#include <atomic>
#include <cwchar>

#include "framework/SystemMessage.h"

namespace capture {
namespace {

std::atomic<const wchar_t*> g_moduleName{nullptr};

using AmGetErrorText = DWORD(WINAPI*)(HRESULT, wchar_t*, DWORD);
// What AMGetErrorTextW writes at most (MAX_ERROR_TEXT_LEN of errors.h).
constexpr DWORD kErrorTextLength = 160;

std::wstring Hex(HRESULT result) {
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// The sentence after kNoCameraSupport, for every way DirectShow can be missing.
constexpr wchar_t kMissingAdvice[] =
    L"Windows N editions lack media components until the Media Feature Pack is installed.";

}  // namespace

DirectShowModule::DirectShowModule() {
    const wchar_t* name = g_moduleName.load();
    m_quartz = fw::LoadSystemLibrary(name != nullptr ? name : L"quartz.dll");
    if (!Loaded()) {
        const DWORD error = ::GetLastError();
        m_problem = std::wstring(kNoCameraSupport) +
                    L": Windows' DirectShow (quartz.dll) could not be loaded (" + fw::SystemMessage(error) +
                    L"). " + kMissingAdvice;
    }
}

std::wstring DirectShowModule::ErrorText(HRESULT result) const {
    std::wstring text;
    const auto getText = fw::ProcAddress<AmGetErrorText>(m_quartz.Get(), "AMGetErrorTextW");
    if (getText != nullptr) {
        wchar_t buffer[kErrorTextLength];
        const DWORD length = getText(result, buffer, kErrorTextLength);
        if (length > 0 && length < kErrorTextLength) {
            text.assign(buffer, length);
        }
    }
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
        text.pop_back();
    }
    if (text.empty()) {
        text = fw::SystemMessage(static_cast<DWORD>(result));
    }
    return text + L" (" + Hex(result) + L")";
}

std::wstring NoSupportText(const std::wstring& what, HRESULT result) {
    return std::wstring(kNoCameraSupport) + L": Windows' DirectShow has no " + what + L" (" +
           fw::SystemMessage(static_cast<DWORD>(result)) + L"). " + kMissingAdvice;
}

bool IsMissingClass(HRESULT result) {
    return result == REGDB_E_CLASSNOTREG || result == CO_E_DLLNOTFOUND || result == CO_E_ERRORINDLL ||
           result == HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
}

void UseDirectShowModuleForTesting(const wchar_t* name) {
    g_moduleName.store(name);
}

}  // namespace capture
