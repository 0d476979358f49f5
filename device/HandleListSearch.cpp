#include "device/HandleListSearch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "device/DeviceTrace.h"
#include "device/ProcessMemory.h"
#include "framework/Utf8ToWide.h"

namespace device {

HandleFound FindHandle(const HandleListBuffer& list, ListLayouts allowed, std::wstring_view search,
                       std::uint32_t wanted) {
    const std::span<const std::byte> bytes = std::as_bytes(std::span(list.words));
    const ListReading reading = ReadHandleList(bytes, reinterpret_cast<std::uintptr_t>(&list), sizeof(void*),
                                               allowed, ProcessMemory{}, wanted);
    Trace(std::wstring(search) + L" search: " +
          fw::WideFromUtf8(DescribeListReading(reading, allowed, bytes)));
    if (reading.verdict != ListVerdict::Device) {
        return {};
    }
    const auto count = static_cast<std::uint32_t>(reading.count);
    if (reading.handle == 0) {
        Trace(std::wstring(search) + L" search: device " + std::to_wstring(wanted + 1) +
              L" was asked for, so none is taken");
    }
    return {reinterpret_cast<void*>(static_cast<std::uintptr_t>(reading.handle)), count};
}

bool IsUntouched(const HandleListBuffer& list) {
    return std::all_of(std::begin(list.words), std::end(list.words),
                       [](void* word) { return word == nullptr; });
}

}  // namespace device
