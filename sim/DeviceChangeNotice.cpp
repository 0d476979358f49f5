#include "sim/DeviceChangeNotice.h"

#include <windows.h>
#include <dbt.h>
// The system's USB device interface class, defined here rather than taken
// from a library.
#include <initguid.h>
#include <usbiodef.h>

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "device/portable/UsbIdentity.h"
#include "res/ProductVersion.h"

namespace sim {

namespace {

// The USB device interface class as device paths write it, in lower case:
// "{a5dcbf10-6530-11d2-901f-00c04fb951ed}".
std::wstring InterfaceClassText() {
    const GUID& id = GUID_DEVINTERFACE_USB_DEVICE;
    wchar_t text[39] = {};
    std::swprintf(text, std::size(text), L"{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                  id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

}  // namespace

std::wstring EmulatedDevicePath() {
    return L"\\\\?\\USB#" + std::wstring(device::kDevicePathIdentity) + L"#5&2f1e3d4c&0&2#" +
           InterfaceClassText();
}

namespace {

constexpr wchar_t kToolTitle[] = L"" QRT48_WINDOW_TITLE;
// The tool reads the firmware on arrival, which takes at least a second.
constexpr UINT kSendTimeoutMs = 10000;

std::vector<std::uint8_t> InterfaceRecord() {
    const size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    const std::wstring path = EmulatedDevicePath();
    const size_t nameBytes = (path.size() + 1) * sizeof(wchar_t);
    std::vector<std::uint8_t> bytes(nameOffset + nameBytes, 0);
    DEV_BROADCAST_DEVICEINTERFACE_W header{};
    header.dbcc_size = static_cast<DWORD>(bytes.size());
    header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    header.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
    std::memcpy(bytes.data(), &header, nameOffset);
    std::memcpy(bytes.data() + nameOffset, path.c_str(), nameBytes);
    return bytes;
}

BOOL CALLBACK CollectToolWindows(HWND window, LPARAM context) {
    wchar_t title[std::size(kToolTitle) + 1] = {};
    if (::GetWindowTextW(window, title, static_cast<int>(std::size(title))) > 0 &&
        std::wcscmp(title, kToolTitle) == 0) {
        reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    }
    return TRUE;
}

}  // namespace

int NotifyRunningTools(DeviceChange change) {
    std::vector<HWND> windows;
    ::EnumWindows(CollectToolWindows, reinterpret_cast<LPARAM>(&windows));
    std::vector<std::uint8_t> record = InterfaceRecord();
    const WPARAM event = change == DeviceChange::Arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
    int reached = 0;
    for (HWND window : windows) {
        // A sent message (not a posted one) carries the record across processes.
        DWORD_PTR answer = 0;
        if (::SendMessageTimeoutW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(record.data()),
                                  SMTO_ABORTIFHUNG, kSendTimeoutMs, &answer) != 0) {
            ++reached;
        }
    }
    return reached;
}

}  // namespace sim
