#include "sim/DeviceChangeNotice.h"

#include <windows.h>
#include <dbt.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "res/ProductVersion.h"

namespace sim {

const wchar_t kEmulatedDevicePath[] =
    L"\\\\?\\USB#VID_3E1F&PID_6C2B#5&2f1e3d4c&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

namespace {

constexpr wchar_t kToolTitle[] = L"" QRT48_WINDOW_TITLE;
// The tool reads the firmware on arrival, which takes at least a second.
constexpr UINT kSendTimeoutMs = 10000;

// {A5DCBF10-6530-11D2-901F-00C04FB951ED}, the USB device interface class.
constexpr GUID kUsbDeviceInterface = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

std::vector<std::uint8_t> InterfaceRecord() {
    const size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    const size_t nameBytes = (std::wcslen(kEmulatedDevicePath) + 1) * sizeof(wchar_t);
    std::vector<std::uint8_t> bytes(nameOffset + nameBytes, 0);
    DEV_BROADCAST_DEVICEINTERFACE_W header{};
    header.dbcc_size = static_cast<DWORD>(bytes.size());
    header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    header.dbcc_classguid = kUsbDeviceInterface;
    std::memcpy(bytes.data(), &header, nameOffset);
    std::memcpy(bytes.data() + nameOffset, kEmulatedDevicePath, nameBytes);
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
