#include "device/DeviceTrace.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

namespace device {

void Trace(std::wstring_view line) {
    std::wstring text = L"QRT48: ";
    text += line;
    text += L'\n';
    ::OutputDebugStringW(text.c_str());
}

std::wstring HexNumber(std::uint32_t value) {
    wchar_t text[16] = {};
    std::swprintf(text, std::size(text), L"0x%.2x", static_cast<unsigned>(value));
    return text;
}

}  // namespace device
