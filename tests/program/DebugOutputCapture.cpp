#include "DebugOutputCapture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {
namespace {

#ifndef DBG_PRINTEXCEPTION_WIDE_C
#define DBG_PRINTEXCEPTION_WIDE_C 0x4001000AL
#endif

std::vector<std::wstring>* g_texts = nullptr;
bool g_withDeviceTrace = false;
// Set while the result printer reports on this thread: what the thread then
// writes to the debug output is the test framework's, not the program's.
thread_local bool t_printerWriting = false;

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
    if (t_printerWriting && (record->ExceptionCode == static_cast<DWORD>(DBG_PRINTEXCEPTION_WIDE_C) ||
                             record->ExceptionCode == DBG_PRINTEXCEPTION_C)) {
        return EXCEPTION_CONTINUE_EXECUTION;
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

// gtest's result printer, each of its events marked.
class MarkedResultPrinter : public ::testing::TestEventListener {
public:
    explicit MarkedResultPrinter(::testing::TestEventListener* printer) : m_printer(printer) {}

    void OnTestProgramStart(const ::testing::UnitTest& test) override {
        Marked([&] { m_printer->OnTestProgramStart(test); });
    }
    void OnTestIterationStart(const ::testing::UnitTest& test, int iteration) override {
        Marked([&] { m_printer->OnTestIterationStart(test, iteration); });
    }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& test) override {
        Marked([&] { m_printer->OnEnvironmentsSetUpStart(test); });
    }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& test) override {
        Marked([&] { m_printer->OnEnvironmentsSetUpEnd(test); });
    }
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override {
        Marked([&] { m_printer->OnTestSuiteStart(suite); });
    }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseStart(const ::testing::TestCase& suite) override {
        Marked([&] { m_printer->OnTestCaseStart(suite); });
    }
#endif
    void OnTestStart(const ::testing::TestInfo& test) override {
        Marked([&] { m_printer->OnTestStart(test); });
    }
    void OnTestDisabled(const ::testing::TestInfo& test) override {
        Marked([&] { m_printer->OnTestDisabled(test); });
    }
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        Marked([&] { m_printer->OnTestPartResult(result); });
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        Marked([&] { m_printer->OnTestEnd(test); });
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
        Marked([&] { m_printer->OnTestSuiteEnd(suite); });
    }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseEnd(const ::testing::TestCase& suite) override {
        Marked([&] { m_printer->OnTestCaseEnd(suite); });
    }
#endif
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& test) override {
        Marked([&] { m_printer->OnEnvironmentsTearDownStart(test); });
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& test) override {
        Marked([&] { m_printer->OnEnvironmentsTearDownEnd(test); });
    }
    void OnTestIterationEnd(const ::testing::UnitTest& test, int iteration) override {
        Marked([&] { m_printer->OnTestIterationEnd(test, iteration); });
    }
    void OnTestProgramEnd(const ::testing::UnitTest& test) override {
        Marked([&] { m_printer->OnTestProgramEnd(test); });
    }

private:
    template <class Event>
    static void Marked(const Event& event) {
        const bool outer = t_printerWriting;
        t_printerWriting = true;
        event();
        t_printerWriting = outer;
    }

    std::unique_ptr<::testing::TestEventListener> m_printer;
};

::testing::TestEventListener* g_resultPrinter = nullptr;

}  // namespace

void MarkTheResultPrintersOutput() {
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.default_result_printer();
    if (g_resultPrinter != nullptr || printer == nullptr) {
        return;
    }
    // The listeners own the wrapper from here, and the wrapper the printer.
    g_resultPrinter = new MarkedResultPrinter(listeners.Release(printer));
    listeners.Append(g_resultPrinter);
}

::testing::TestEventListener& ResultPrinter() {
    return g_resultPrinter != nullptr
               ? *g_resultPrinter
               : *::testing::UnitTest::GetInstance()->listeners().default_result_printer();
}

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
