// What devsim tells running tool windows when it plugs or unplugs the emulated
// device, as the system would on a real plug or unplug.
#pragma once

#include <functional>
#include <string>

namespace sim {

enum class DeviceChange { Arrived, Removed };

using DeviceChangeHook = std::function<void(DeviceChange)>;

// The device path the system reports for the device: the usual USB device
// interface path with the device's identity.
std::wstring EmulatedDevicePath();

// The hook devsim uses outside tests: sends the matching device-change
// notification (arrival or remove-complete, with a device-interface record
// carrying EmulatedDevicePath()) to every top-level window titled like the
// tool. Returns how many windows it reached.
int NotifyRunningTools(DeviceChange change);

}  // namespace sim
