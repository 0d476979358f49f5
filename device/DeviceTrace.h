// The device layer's debug trace: why a library was or was not loaded, and what
// each session did. Written with OutputDebugStringW, so any debug viewer shows
// it on Windows (and Wine with WINEDEBUG=warn+seh); costs nothing worth
// measuring next to a session's 500 ms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace device {

// One line, "QRT48: " in front and a line end behind.
void Trace(std::wstring_view line);

// "0x11" (and "0x06", "0x1234"): "0x" and at least two lower-case hexadecimal
// digits, a register index as the trace writes it.
std::wstring HexNumber(std::uint32_t value);

}  // namespace device
