// Captures what the program writes with OutputDebugStringW while an object of
// this class lives. OutputDebugString raises DBG_PRINTEXCEPTION_C (and, for the
// wide form, DBG_PRINTEXCEPTION_WIDE_C) first; a vectored handler sees it in
// the process before any debugger would.
#pragma once

#include <string>
#include <vector>

namespace testing {
class TestEventListener;
}

namespace testing_support {

// Puts in place of gtest's default result printer one that forwards every
// event to it and marks what it writes meanwhile as the framework's own: on
// Windows gtest copies each failed assertion's message to the debug output,
// and no capture keeps what is marked. Called once, after InitGoogleTest.
void MarkTheResultPrintersOutput();
// The result printer in use, which reports each test's outcome.
::testing::TestEventListener& ResultPrinter();

class DebugOutputCapture {
public:
    enum class Lines {
        Program,          // the program's own texts, without the device layer's "QRT48: " trace
        WithDeviceTrace,  // everything
    };
    explicit DebugOutputCapture(Lines lines = Lines::Program);
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    // Each text as written, in order.
    const std::vector<std::wstring>& Texts() const { return m_texts; }
    // The texts that contain `part`.
    std::vector<std::wstring> TextsWith(const std::wstring& part) const;
    // All texts one after the other, for a failed check's message (the trace
    // is ASCII; anything else is cut to its low byte).
    std::string AllText() const;
    void Clear() { m_texts.clear(); }

private:
    void* m_handler;
    std::vector<std::wstring> m_texts;
};

}  // namespace testing_support
