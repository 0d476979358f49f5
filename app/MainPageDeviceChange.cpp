// Following the device: the main window's handling of the system's
// device-change notifications.
#include <windows.h>
#include <dbt.h>

#include <string>
#include <string_view>

#include "app/MainPage.h"
#include "device/DeviceSessions.h"
#include "device/ResultMessages.h"
#include "device/portable/UsbIdentity.h"
#include "settings/DeviceIdentity.h"

namespace {

// "VID_3E1F&PID_6C2B Device arrival" and the like, in the debugger output.
void TraceDeviceEvent(std::wstring_view event) {
    const std::wstring text = std::wstring(device::kDevicePathIdentity) + std::wstring(event);
    ::OutputDebugStringW(text.c_str());
}

// True when the notification's record is a device interface record whose path
// names our device. Records of other device types, malformed records and
// records of other devices are ignored.
bool ConcernsOurDevice(DWORD_PTR data) {
    const void* record = reinterpret_cast<const void*>(data);
    if (record == nullptr) {
        return false;
    }
    // The system gives no length with the record: trust its own size field,
    // which the check holds against the header and the path's terminator.
    return settings::IsQrt48InterfaceRecord(record, settings::RecordSizeField(record));
}

}  // namespace

BOOL Main_page::OnDeviceChange(UINT event, DWORD_PTR data) {
    switch (event) {
        case DBT_DEVICEARRIVAL:
            if (ConcernsOurDevice(data)) {
                OnDeviceArrival();
            }
            break;
        case DBT_DEVICEQUERYREMOVE:
            ::OutputDebugStringW(L"Device query remove\n");
            break;
        case DBT_DEVICEQUERYREMOVEFAILED:
            ::OutputDebugStringW(L"DEVICEQUERYREMOVEFAILED\n");
            break;
        case DBT_DEVICEREMOVECOMPLETE:
            if (ConcernsOurDevice(data)) {
                OnDeviceRemoval();
            }
            break;
        default:  // remove pending and everything else: nothing to do
            break;
    }
    return TRUE;  // also grants every query-remove request
}

void Main_page::OnDeviceArrival() {
    SetResultText(L"");
    TraceDeviceEvent(L" Device arrival\n");
    UpdateDeviceControls(ReadFirmwareVersion());
}

void Main_page::OnDeviceRemoval() {
    TraceDeviceEvent(L" Device remove\n");
    SetFirmwareVersionText(L"");
    SetResultText(L"");
    SetDeviceControlsEnabled(false);

    // Only the displays go back to their first values; radio buttons keep their state.
    if (g_pChromaPage != nullptr) {
        g_pChromaPage->ResetDisplays();
    }
    if (g_pBackgroundPage != nullptr) {
        g_pBackgroundPage->ResetDisplays();
    }
    SetResultText(device::kDeviceNotFoundLoudText);
    if (g_pChromaPage != nullptr) {
        g_pChromaPage->Invalidate(false);  // its swatches follow the reset texts
    }
}
