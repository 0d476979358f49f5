// Following the device: device-change notifications sent to the real main
// window with crafted records, and devsim plugging and unplugging the
// emulated device while the window runs.
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>
#include <initguid.h>
#include <usbiodef.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DebugOutputCapture.h"
#include "ImportHook.h"
#include "TestSupport.h"
#include "device/ResultMessages.h"
#include "res/resource.h"
#include "harness/ChildProcess.h"
#include "harness/ProcessFiles.h"

using namespace testing_support;

namespace {

// Each test puts the emulated device in some state, creates the main window, lets a device change
// reach it, then reads back its texts, its controls and the debug output. SetUp supplies the
// default device, which the window already finds when it is created. A test that needs the device
// absent from the start sets that before CreateMainWindow, and one where it goes missing later
// sets it afterwards. The registration test instead hooks two user32 functions, whose recorders
// share one global record. The last test has devsim, a separate process, change the device and
// notify the window.
class DeviceChangeTest : public ::testing::Test {
protected:
    void SetUp() override { SetDevice(); }
};

// What the program asked of the system's device notification service.
struct Registrations {
    // The recipient, flags, filter and handle fields hold the latest call only, so this count is
    // what reveals a second registration.
    int registered = 0;
    HANDLE recipient = nullptr;
    DWORD flags = 0;
    // A copy, because the caller's record need not outlive its call.
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    HDEVNOTIFY handle = nullptr;
    // In call order with repeats kept, so a handle given back twice shows as a second entry.
    std::vector<HDEVNOTIFY> unregistered;
};
// Global because the recorders have the signatures of the system functions and receive no pointer
// to the test.
Registrations g_registrations;
// Both point at hooks on the test's stack. The recorders use them unchecked, so they must be set
// before the window is created and stay valid until it is destroyed.
ImportHook* g_registerHook = nullptr;
ImportHook* g_unregisterHook = nullptr;

// Notes the arguments, then calls the real function, so the window gets a genuine handle that it
// can later give back.
HDEVNOTIFY WINAPI RecordRegistration(HANDLE recipient, LPVOID filter, DWORD flags) {
    Registrations& r = g_registrations;
    ++r.registered;
    r.recipient = recipient;
    r.flags = flags;
    if (filter != nullptr) {
        const DWORD size = static_cast<const DEV_BROADCAST_HDR*>(filter)->dbch_size;
        // Copies the stated size, but at most the struct's 32 bytes: a stated 32 is copied whole,
        // a stated 200 with a long name is cut to 32.
        std::memcpy(&r.filter, filter, std::min<std::size_t>(size, sizeof(r.filter)));
    }
    r.handle = g_registerHook->Original<decltype(&::RegisterDeviceNotificationW)>()(recipient, filter, flags);
    return r.handle;
}

BOOL WINAPI RecordUnregistration(HDEVNOTIFY handle) {
    g_registrations.unregistered.push_back(handle);
    return g_unregisterHook->Original<decltype(&::UnregisterDeviceNotification)>()(handle);
}

TEST_F(DeviceChangeTest, RegistersForUsbDeviceInterfaceNotificationsForTheWindowsLife) {
    // The recorders only add to this record, so a repeated run in the same process would otherwise
    // begin with a count of 1.
    g_registrations = {};
    ImportHook registerHook("user32.dll", "RegisterDeviceNotificationW",
                            reinterpret_cast<const void*>(&RecordRegistration));
    ImportHook unregisterHook("user32.dll", "UnregisterDeviceNotification",
                              reinterpret_cast<const void*>(&RecordUnregistration));
    ASSERT_TRUE(registerHook.Installed());
    ASSERT_TRUE(unregisterHook.Installed());
    g_registerHook = &registerHook;
    g_unregisterHook = &unregisterHook;

    // Declared after the hooks, so it is destroyed before them even when an ASSERT ends the test
    // early, and its unregistration still finds them.
    auto window = CreateMainWindow();
    // A reference, so the check after window.reset() sees what the recorder has added by then.
    const Registrations& r = g_registrations;
    ASSERT_EQ(r.registered, 1);
    EXPECT_EQ(r.recipient, window->GetSafeHwnd());
    EXPECT_EQ(r.flags, static_cast<DWORD>(DEVICE_NOTIFY_WINDOW_HANDLE));
    // Three DWORDs, a 16-byte GUID and one wchar_t make 30 bytes, which alignment pads to 32.
    EXPECT_EQ(r.filter.dbcc_size, 32u);
    EXPECT_EQ(r.filter.dbcc_devicetype, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
    EXPECT_EQ(r.filter.dbcc_reserved, 0u);
    // Every USB device, whatever its class.
    EXPECT_TRUE(::IsEqualGUID(r.filter.dbcc_classguid, GUID_DEVINTERFACE_USB_DEVICE));
    EXPECT_EQ(r.filter.dbcc_name[0], L'\0');
    ASSERT_NE(r.handle, nullptr);
    EXPECT_EQ(window->m_hDevNotify, r.handle);
    EXPECT_TRUE(r.unregistered.empty());

    window.reset();
    EXPECT_EQ(r.unregistered, std::vector<HDEVNOTIFY>{r.handle});
    g_registerHook = nullptr;
    g_unregisterHook = nullptr;
}

TEST_F(DeviceChangeTest, ArrivalRunsTheFirmwareCheckAndEnablesTheControls) {
    SetDevice([](sim::State& s) { s.scsi = false; });
    auto window = CreateMainWindow();
    // Without this precondition, controls that were enabled all along would pass the check after
    // the arrival.
    ASSERT_TRUE(DeviceControlsAre(*window, false));

    SetDevice();
    // Created after the window, so nothing written at start-up is among the texts compared below.
    DebugOutputCapture debug;
    const auto record = InterfaceRecord(kDeviceInterfacePath);
    EXPECT_EQ(SendDeviceChange(*window, DBT_DEVICEARRIVAL, record.data()), TRUE);
    EXPECT_TRUE(DeviceControlsAre(*window, true));
    EXPECT_EQ(ResultText(), device::kConnectedText);
    EXPECT_EQ(FirmwareText(), L"0x0a");
    EXPECT_EQ(debug.Texts(), std::vector<std::wstring>{L"VID_3E1F&PID_6C2B Device arrival\n"});
}

TEST_F(DeviceChangeTest, ArrivalWithoutAnAnsweringDeviceLeavesTheControlsDisabled) {
    auto window = CreateMainWindow();
    SetDevice([](sim::State& s) { s.scsi = false; });
    const auto record = InterfaceRecord(
        L"\\\\?\\usb#vid_3e1f&pid_6c2b#5&1a2b3c4d&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
    // This path is in lower case. The loud text checked below can only come from a handled
    // arrival, so the test also shows that matching ignores case.
    SendDeviceChange(*window, DBT_DEVICEARRIVAL, record.data());
    EXPECT_TRUE(DeviceControlsAre(*window, false));
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);
}

TEST_F(DeviceChangeTest, RemovalResetsTheDisplaysAndKeepsTheRadioButtons) {
    auto window = CreateMainWindow();
    const fw::CDialogEx& chroma = window->m_pageChroma;
    for (int id : {IDC_EDIT_REF_R, IDC_EDIT_REF_Y, IDC_EDIT_BOTTOM_R, IDC_EDIT_BOTTOM_G, IDC_EDIT_TOP_G,
                   IDC_EDIT_TOP_B, IDC_EDIT_TOP_CR, IDC_EDIT_BOTTOM_Y}) {
        // A value other than 0, so that the reset to 0 can be seen.
        SetText(chroma, id, L"123");
    }
    for (int id : {IDC_SLIDER_BOTTOM_Y, IDC_SLIDER_TOP_CR}) {
        ::SendMessageW(chroma.GetDlgItem(id), TBM_SETPOS, TRUE, 200);
    }
    for (int id : {IDC_EDIT_R, IDC_EDIT_G, IDC_EDIT_B}) {
        SetText(window->m_pageBackground, id, L"99");
    }
    ::CheckRadioButton(window->m_pageButton.GetSafeHwnd(), IDC_RADIO_NORMAL, IDC_RADIO_LOOPBACK,
                       IDC_RADIO_LOOPBACK);
    ::CheckRadioButton(window->m_pageBackground.GetSafeHwnd(), IDC_RADIO_FOLLOW, IDC_RADIO_ALWAYS_ON,
                       IDC_RADIO_ALWAYS_ON);

    DebugOutputCapture debug;
    const auto record = InterfaceRecord(kDeviceInterfacePath);
    SendDeviceChange(*window, DBT_DEVICEREMOVECOMPLETE, record.data());

    EXPECT_EQ(debug.Texts(), std::vector<std::wstring>{L"VID_3E1F&PID_6C2B Device remove\n"});
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);
    EXPECT_EQ(FirmwareText(), L"");
    EXPECT_TRUE(DeviceControlsAre(*window, false));
    for (int id :
         {IDC_EDIT_REF_R, IDC_EDIT_REF_G, IDC_EDIT_REF_B, IDC_EDIT_REF_Y, IDC_EDIT_REF_CB, IDC_EDIT_REF_CR,
          IDC_EDIT_BOTTOM_R, IDC_EDIT_BOTTOM_B, IDC_EDIT_TOP_R, IDC_EDIT_TOP_B, IDC_EDIT_TOP_Y,
          IDC_EDIT_TOP_CB, IDC_EDIT_TOP_CR, IDC_EDIT_BOTTOM_Y, IDC_EDIT_BOTTOM_CB, IDC_EDIT_BOTTOM_CR}) {
        EXPECT_EQ(TextOf(chroma, id), L"0") << id;
    }
    // Green alone does not become 0: with Y, Cb and Cr at 0 the page shows red 0, green 77 and
    // blue 0. This is why the loop above leaves out both green fields.
    EXPECT_EQ(TextOf(chroma, IDC_EDIT_BOTTOM_G), L"77");
    EXPECT_EQ(TextOf(chroma, IDC_EDIT_TOP_G), L"77");
    for (int id : {IDC_SLIDER_BOTTOM_Y, IDC_SLIDER_BOTTOM_CB, IDC_SLIDER_BOTTOM_CR, IDC_SLIDER_TOP_Y,
                   IDC_SLIDER_TOP_CB, IDC_SLIDER_TOP_CR}) {
        EXPECT_EQ(TrackbarPos(chroma, id), 0) << id;
    }
    for (int id : {IDC_EDIT_R, IDC_EDIT_G, IDC_EDIT_B}) {
        EXPECT_EQ(TextOf(window->m_pageBackground, id), L"0");
    }
    EXPECT_EQ(::IsDlgButtonChecked(window->m_pageButton.GetSafeHwnd(), IDC_RADIO_LOOPBACK), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(window->m_pageBackground.GetSafeHwnd(), IDC_RADIO_ALWAYS_ON), BST_CHECKED);

    // A following arrival enables the controls and leaves the displayed values as they are.
    SetText(chroma, IDC_EDIT_BOTTOM_Y, L"42");
    SendDeviceChange(*window, DBT_DEVICEARRIVAL, record.data());
    EXPECT_TRUE(DeviceControlsAre(*window, true));
    EXPECT_EQ(TextOf(chroma, IDC_EDIT_BOTTOM_Y), L"42");
}

TEST_F(DeviceChangeTest, OtherDevicesAndMalformedRecordsChangeNothing) {
    auto window = CreateMainWindow();
    // A marker text: a handler that acted on a bad record would overwrite it.
    window->SetResultText(L"unchanged");

    struct Case {
        const char* name;
        // Raw bytes rather than a struct, so that the size field can disagree with the real
        // length.
        std::vector<std::uint8_t> record;
    };
    std::vector<Case> cases = {
        {"other device",
         InterfaceRecord(
             L"\\\\?\\USB#VID_046D&PID_C52B#5&1a2b3c4d&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}")},
        {"path over 83 characters", InterfaceRecord(std::wstring(kDeviceInterfacePath) + L"12345")},
        {"volume record", InterfaceRecord(kDeviceInterfacePath, DBT_DEVTYP_VOLUME)},
        {"empty path", InterfaceRecord(L"")},
    };
    {
        // The name runs to the end of its stated size without a terminator.
        std::vector<std::uint8_t> unterminated = InterfaceRecord(kDeviceInterfacePath);
        unterminated.resize(unterminated.size() - sizeof(wchar_t));
        const DWORD size = static_cast<DWORD>(unterminated.size());
        // The size is the record's first field. It must shrink with the buffer, or the record
        // would claim bytes past its end.
        std::memcpy(unterminated.data(), &size, sizeof(size));
        cases.push_back({"unterminated name", unterminated});
    }
    {
        // A size field smaller than the header.
        std::vector<std::uint8_t> tiny = InterfaceRecord(kDeviceInterfacePath);
        // The header is three DWORDs, 12 bytes. Only the stated size is 4 here; the buffer keeps
        // its full length.
        const DWORD size = 4;
        std::memcpy(tiny.data(), &size, sizeof(size));
        cases.push_back({"size below the header", tiny});
    }

    DebugOutputCapture debug;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both events are needed, since a wrongly accepted arrival would write the connected text
        // and a wrongly accepted removal would empty the firmware text.
        for (UINT event :
             {static_cast<UINT>(DBT_DEVICEARRIVAL), static_cast<UINT>(DBT_DEVICEREMOVECOMPLETE)}) {
            EXPECT_EQ(SendDeviceChange(*window, event, c.record.data()), TRUE);
            EXPECT_EQ(ResultText(), L"unchanged");
            EXPECT_EQ(FirmwareText(), L"0x0a");
            EXPECT_TRUE(DeviceControlsAre(*window, true));
        }
    }
    for (UINT event : {static_cast<UINT>(DBT_DEVICEARRIVAL), static_cast<UINT>(DBT_DEVICEREMOVECOMPLETE)}) {
        // A null record must be accepted and ignored for both events.
        EXPECT_EQ(SendDeviceChange(*window, event, nullptr), TRUE);
    }
    EXPECT_EQ(ResultText(), L"unchanged");
    EXPECT_TRUE(debug.Texts().empty());
}

TEST_F(DeviceChangeTest, QueryRemoveIsGrantedAndOnlyTraced) {
    auto window = CreateMainWindow();
    window->SetResultText(L"unchanged");
    const auto record = InterfaceRecord(kDeviceInterfacePath);
    DebugOutputCapture debug;
    // TRUE grants the removal request; the window does not hold the device back.
    EXPECT_EQ(SendDeviceChange(*window, DBT_DEVICEQUERYREMOVE, record.data()), TRUE);
    EXPECT_EQ(SendDeviceChange(*window, DBT_DEVICEQUERYREMOVEFAILED, record.data()), TRUE);
    EXPECT_EQ(SendDeviceChange(*window, DBT_DEVICEREMOVEPENDING, record.data()), TRUE);
    // Three messages but two texts: DBT_DEVICEREMOVEPENDING is answered without a trace.
    EXPECT_EQ(debug.Texts(),
              (std::vector<std::wstring>{L"Device query remove\n", L"DEVICEQUERYREMOVEFAILED\n"}));
    EXPECT_EQ(ResultText(), L"unchanged");
    EXPECT_TRUE(DeviceControlsAre(*window, true));
}

}  // namespace

namespace {

// Runs build/bin/devsim.exe with `arguments` while this thread keeps handling
// its windows' messages (devsim sends its notification to them).
ProcessRun RunDevsimPumping(const std::wstring& arguments) {
    // A message sent from another process is handled only when this thread looks at its queue. A
    // plain wait for devsim to exit would leave devsim waiting for this thread.
    return RunProcess({.exe = ExeFolder() + L"\\devsim.exe", .arguments = arguments}, 30000,
                      WhileWaiting::PumpMessages);
}

TEST_F(DeviceChangeTest, DevsimPlugAndUnplugReachTheRunningTool) {
    auto window = CreateMainWindow();
    ASSERT_TRUE(DeviceControlsAre(*window, true));

    // The window handles the notification while RunDevsimPumping waits, so the checks can follow
    // at once.
    EXPECT_TRUE(ExitedWith(RunDevsimPumping(L"unplug"), 0));
    EXPECT_TRUE(DeviceControlsAre(*window, false));
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText);
    EXPECT_EQ(FirmwareText(), L"");

    EXPECT_TRUE(ExitedWith(RunDevsimPumping(L"plug --uvc --fw 0x0b"), 0));
    EXPECT_TRUE(DeviceControlsAre(*window, true));
    EXPECT_EQ(ResultText(), device::kConnectedText);
    // Differs from the default 0x0a, so the text must come from a new read after the plug.
    EXPECT_EQ(FirmwareText(), L"0x0b");
}

}  // namespace
