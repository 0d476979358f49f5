/*
 * Checks two path matchers against tables of Windows device paths. Both look for one USB vendor
 * and product identity, in either letter case, directly after an eight-character prefix. They
 * differ on length: IsQrt48DevicePath turns down a path of more than 83 characters, while
 * IsQrt48CameraPath also takes far longer ones. Small builders assemble the paths from an identity
 * and an instance, and the tests run each row through the matchers with its reason as the trace.
 */
#include "settings/DeviceIdentity.h"

#include <string>

#include <gtest/gtest.h>

namespace settings {
namespace {

const std::wstring kClass = L"{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// "\\?\USB#" + identity + "#" + instance + "#" + class.
std::wstring UsbPath(const std::wstring& identity, const std::wstring& instance) {
    // With a 17-character identity the fixed parts come to 8 + 17 + 1 + 1 + 38 = 65 characters. An
    // instance of 14 therefore gives 79, one of 18 gives 83 and one of 19 gives 84, so changing an
    // identity's or instance's length moves a row across the limit.
    return L"\\\\?\\USB#" + identity + L"#" + instance + L"#" + kClass;
}

struct PathCase {
    const char* why;
    std::wstring path;
    bool matches;
};

std::vector<PathCase> PathCases() {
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
        SCOPED_TRACE(c.why);
        // EXPECT rather than ASSERT, so that one failing row does not hide those after it.
        EXPECT_EQ(IsQrt48DevicePath(c.path), c.matches) << "path length " << c.path.size();
    }
}

// DirectShow's DevicePath of a camera: the video interface of a composite
// device, its instance, the capture category and the reference string.
std::wstring CameraPath(const std::wstring& identity) {
    // A 17-character identity makes 8 + 17 + 25 + 38 + 7 = 95 characters, beyond the 83 that
    // IsQrt48DevicePath allows.
    return L"\\\\?\\usb#" + identity +
           L"&mi_00#7&1b2c3d4e&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c90a3063}\\global";
}

TEST(IsQrt48CameraPath, TakesTheDevicesVideoInterfaceOfAnyLengthAndNothingElse) {
    struct CameraCase {
        const char* why;
        std::wstring path;
        bool camera;  // IsQrt48CameraPath
        bool device;  // IsQrt48DevicePath, for the same path
    };
    const std::wstring id = L"vid_3e1f&pid_6c2b";
    // The two answers part where the identity is right but the path is too long for the device
    // matcher, as at 95 or 595 characters. The 79-character interface path satisfies both, and a
    // wrong or misplaced identity satisfies neither.
    const CameraCase cases[] = {
        {"the video interface (95 characters)", CameraPath(id), true, false},
        {"upper-case identity", CameraPath(L"VID_3E1F&PID_6C2B"), true, false},
        {"a device interface path, as the device-change rule takes it", UsbPath(id, L"5&1a2b3c4d&0&1"), true,
         true},
        {"a very long path", CameraPath(id) + std::wstring(500, L'x'), true, false},
        {"another camera", CameraPath(L"vid_046d&pid_0825"), false, false},
        {"another product of the vendor", CameraPath(L"vid_3e1f&pid_6c2c"), false, false},
        {"identity one place late", L"\\\\?\\usb##" + id + L"&mi_00#7&1b2c3d4e&0&0000", false, false},
        {"a program's camera, without a path", L"", false, false},
        {"identity cut short", L"\\\\?\\usb#vid_3e1f&pid_6c2", false, false},
        {"a lookalike letter", CameraPath(L"v\u0131d_3e1f&p\u0131d_6c2b"), false, false},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsQrt48CameraPath(c.path), c.camera) << "path length " << c.path.size();
        EXPECT_EQ(IsQrt48DevicePath(c.path), c.device);
    }
}

}  // namespace
}  // namespace settings
