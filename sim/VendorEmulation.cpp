#include "sim/VendorEmulation.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "sim/StateFile.h"

namespace sim {
namespace {

// A handle is the address of one of these, so it names its transport and its
// device, and a transfer recognises its own handles by address alone, without
// reading through a pointer it did not hand out. Each DLL has its own copy, so
// the other library's handles are foreign too.
struct HandleTag {
    Transport transport;
    int device;
};

HandleTag g_handleTags[2][2] = {
    {{Transport::Scsi, 0}, {Transport::Scsi, 1}},
    {{Transport::Uvc, 0}, {Transport::Uvc, 1}},
};

std::size_t TransportSlot(Transport transport) {
    return transport == Transport::Scsi ? 0 : 1;
}

void* HandleFor(Transport transport, int device) {
    return &g_handleTags[TransportSlot(transport)][device];
}

// 0 or 1 for a handle this library handed out, -1 otherwise.
int DeviceOfHandle(Transport transport, const void* handle) {
    for (int device = 0; device < 2; ++device) {
        if (handle == HandleFor(transport, device)) {
            return device;
        }
    }
    return -1;
}

bool AttachedOver(const State& state, Transport transport) {
    return transport == Transport::Scsi ? state.scsi : state.uvc;
}

int AttachedDeviceCount(const State& state, Transport transport) {
    if (!AttachedOver(state, transport)) {
        return 0;
    }
    return state.second ? 2 : 1;
}

bool WellFormed(const TransferCall& call, const BlockInfo* block) {
    return call.buffer != nullptr && call.slave == kSlaveAddress && call.third == kThirdArgument &&
           block != nullptr && call.length == block->length;
}

int ApplyTransfer(State& state, const TransferCall& call, LogEntry& entry) {
    const int device = DeviceOfHandle(call.transport, call.handle);
    entry.device = device;
    const bool reading = call.direction == Operation::Read;
    const BlockInfo* block = reading ? FindBlockByReadIndex(call.index) : FindBlockByWriteIndex(call.index);
    const bool wellFormed = WellFormed(call, block);
    if (wellFormed && !reading) {
        entry.bytes.assign(call.buffer, call.buffer + call.length);
    }

    if (device < 0 || (call.transport == Transport::Uvc && state.openUvcHandles == 0)) {
        return kUnknownHandle;
    }
    if (!wellFormed) {
        return kBadArgument;
    }
    if (device >= AttachedDeviceCount(state, call.transport)) {
        return kNotAttached;
    }
    if (state.failNext > 0) {
        if (state.failAfter > 0) {
            --state.failAfter;  // this one still works
        } else {
            --state.failNext;
            return kInjectedFailure;
        }
    }

    const std::span<std::uint8_t> registers = state.devices[device].Bytes(block->block);
    if (reading) {
        entry.bytes.assign(registers.begin(), registers.end());  // the caller's copy waits for the save
    } else {
        std::copy(call.buffer, call.buffer + call.length, registers.begin());
    }
    return kTransferOk;
}

// The debugger output says why a call did nothing: a device that cannot keep
// its state must not look as if it did.
void TraceNotStored(const wchar_t* what) {
    const std::wstring path = StatePath();
    std::wstring problem = StateFileProblem(path);
    if (problem.empty()) {
        problem = L"writing it failed";
    }
    ::OutputDebugStringW((L"qrt48 emulated device: " + std::wstring(what) +
                          L" failed: cannot store the state in " + path + L" (" + problem + L")\n")
                             .c_str());
}

}  // namespace

// Each entry point swallows what could only be out of memory: an exception
// must not cross into the C caller, which then sees an empty list or a failed
// transfer.
void EnumerateDevices(Transport transport, HandleList* list, bool visible) noexcept {
    try {
        const std::uint32_t room =
            list != nullptr ? kHandleListCapacity - std::min<std::uint32_t>(list->count, kHandleListCapacity)
                            : 0;
        int added = 0;
        const bool stored = RecordCall([&](State& state) {
            if (list != nullptr && visible) {
                added = std::min<int>(AttachedDeviceCount(state, transport), static_cast<int>(room));
            }
            if (transport == Transport::Uvc) {
                state.openUvcHandles += static_cast<std::uint32_t>(added);
            }
            if (added > 0 && state.vanish) {
                state.vanish = false;
                state.scsi = false;
                state.uvc = false;
                state.second = false;
            }
            LogEntry entry;
            entry.transport = transport;
            entry.operation = Operation::Enumerate;
            entry.result = added;
            return entry;
        });
        if (!stored) {
            TraceNotStored(L"a device search");
            return;  // finds nothing, as with a device that does not answer
        }
        for (int device = 0; device < added; ++device) {
            list->handles[list->count++] = HandleFor(transport, device);
        }
    } catch (...) {
    }
}

void CloseUvcHandles(HandleList* list) noexcept {
    try {
        const bool stored = RecordCall([&](State& state) {
            std::uint32_t released = 0;
            if (list != nullptr) {
                const std::uint32_t count = std::min<std::uint32_t>(list->count, kHandleListCapacity);
                for (std::uint32_t i = 0; i < count; ++i) {
                    if (DeviceOfHandle(Transport::Uvc, list->handles[i]) >= 0) {
                        ++released;
                    }
                }
            }
            state.openUvcHandles -= std::min(released, state.openUvcHandles);
            LogEntry entry;
            entry.transport = Transport::Uvc;
            entry.operation = Operation::Close;
            entry.result = static_cast<int>(released);
            return entry;
        });
        if (!stored) {
            TraceNotStored(L"closing the UVC handles");
        }
        // The caller's handles are gone either way.
        if (list != nullptr) {
            const std::uint32_t count = std::min<std::uint32_t>(list->count, kHandleListCapacity);
            std::fill(list->handles, list->handles + count, nullptr);
            list->count = 0;
        }
    } catch (...) {
    }
}

int TransferBlock(const TransferCall& call) noexcept {
    try {
        int result = kUnknownHandle;
        std::vector<std::uint8_t> read;
        const bool stored = RecordCall([&](State& state) {
            LogEntry entry;
            entry.transport = call.transport;
            entry.operation = call.direction;
            entry.slave = call.slave;
            entry.third = call.third;
            entry.index = call.index;
            entry.length = call.length;
            result = ApplyTransfer(state, call, entry);
            entry.result = result;
            if (result == kTransferOk && call.direction == Operation::Read) {
                read = entry.bytes;
            }
            if (result == kTransferOk) {
                result = state.successResult;  // the log keeps kTransferOk
            }
            return entry;
        });
        if (!stored) {
            TraceNotStored(call.direction == Operation::Read ? L"a read" : L"a write");
            return kStateNotStored;
        }
        std::copy(read.begin(), read.end(), call.buffer);
        return result;
    } catch (...) {
        return kStateNotStored;  // out of memory: nothing was stored either
    }
}

}  // namespace sim
