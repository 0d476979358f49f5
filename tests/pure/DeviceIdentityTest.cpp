/*
 * Checks which device interface paths IsQrt48DevicePath accepts, using a table of whole paths with
 * the expected answer. The rows pin down three things: the identity must start right after the
 * first eight characters, ASCII letter case does not matter, and a path longer than 83 characters
 * is refused.
 */
#include "settings/DeviceIdentity.h"

#include <string>

#include <gtest/gtest.h>

namespace settings {
namespace {

// 38 characters long, which the path lengths named in the table depend on.
const std::wstring kClass = L"{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// "\\?\USB#" + identity + "#" + instance + "#" + class.
std::wstring UsbPath(const std::wstring& identity, const std::wstring& instance) {
    // Adds 8 characters of prefix and two separators: with the 17-character identity, a
    // 14-character instance and the class, that is 8 + 17 + 1 + 14 + 1 + 38 = 79.
    return L"\\\\?\\USB#" + identity + L"#" + instance + L"#" + kClass;
}

struct PathCase {
    const char* why;
    std::wstring path;
    bool matches;
};

std::vector<PathCase> PathCases() {
    // Rows that vary the identity's place keep its text intact and move it to offset 7 or 9
    // instead of 8, so a search anywhere in the path would wrongly accept them.
    const std::wstring id = L"VID_3E1F&PID_6C2B";
    return {
        {"the usual path (79 characters)", UsbPath(id, L"5&1a2b3c4d&0&1"), true},
        {"a serial number as instance", UsbPath(id, L"0123456789AB"), true},
        {"lower-case identity", UsbPath(L"vid_3e1f&pid_6c2b", L"5&1a2b3c4d&0&1"), true},
        {"mixed-case identity", UsbPath(L"Vid_3e1F&PiD_6c2B", L"5&1a2b3c4d&0&1"), true},
        {"83 characters: an 18-character instance", UsbPath(id, L"123456789012345678"), true},
        {"84 characters: a 19-character instance", UsbPath(id, L"1234567890123456789"), false},
        {"prefix and identity only", L"\\\\?\\USB#" + id, true},
        {"prefix, identity and 58 more", L"\\\\?\\USB#" + id + std::wstring(58, L'x'), true},
        {"prefix, identity and 59 more", L"\\\\?\\USB#" + id + std::wstring(59, L'x'), false},
        {"the prefix is not examined", L"ABCDEFGH" + id + L"#" + kClass, true},
        {"nor its letter case or length of its parts", L"\\\\?\\hid#" + id, true},
        {"another vendor", UsbPath(L"VID_3E1E&PID_6C2B", L"5&1a2b3c4d&0&1"), false},
        {"another product", UsbPath(L"VID_3E1F&PID_6C2C", L"5&1a2b3c4d&0&1"), false},
        {"identity one place early", L"\\\\?\\USBVID_3E1F&PID_6C2B#5&1a2b3c4d&0&1#" + kClass, false},
        {"identity one place late", L"\\\\?\\USB##VID_3E1F&PID_6C2B#5&1a2b3c4d&0&1#" + kClass, false},
        {"identity cut short", L"\\\\?\\USB#VID_3E1F&PID_6C2", false},
        {"empty", L"", false},
        {"prefix only", L"\\\\?\\USB#", false},
        {"shorter than the prefix", L"VID_3E1F", false},
        // Dotless i (U+0131) upper-cases to 'I' under full Unicode case mapping.
        {"a lookalike letter", UsbPath(L"v\u0131d_3e1f&p\u0131d_6c2b", L"5&1a2b3c4d&0&1"), false},
    };
}

TEST(IsQrt48DevicePath, MatchesTheTabledPaths) {
    for (const PathCase& c : PathCases()) {
        // Names the row in a failure; the loop goes on to the remaining rows, since EXPECT does
        // not end the test.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsQrt48DevicePath(c.path), c.matches) << "path length " << c.path.size();
    }
}

}  // namespace
}  // namespace settings
