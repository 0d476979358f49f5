#include "sim/VendorEmulation.h"

#include <algorithm>
#include <cstddef>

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
        --state.failNext;
        return kInjectedFailure;
    }

    const std::span<std::uint8_t> registers = state.devices[device].Bytes(block->block);
    if (reading) {
        std::copy(registers.begin(), registers.end(), call.buffer);
        entry.bytes.assign(registers.begin(), registers.end());
    } else {
        std::copy(call.buffer, call.buffer + call.length, registers.begin());
    }
    return kTransferOk;
}

}  // namespace

// Each entry point swallows what could only be out of memory: an exception
// must not cross into the C caller, which then sees an empty list or a failed
// transfer.
void EnumerateDevices(Transport transport, HandleList* list, bool visible) noexcept {
    try {
        Update([&](State& state) {
            int added = 0;
            if (list != nullptr && visible) {
                const int devices = AttachedDeviceCount(state, transport);
                for (int device = 0; device < devices && list->count < kHandleListCapacity; ++device) {
                    list->handles[list->count++] = HandleFor(transport, device);
                    ++added;
                }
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
            AppendLog(state, std::move(entry));
        });
    } catch (...) {
    }
}

void CloseUvcHandles(HandleList* list) noexcept {
    try {
        Update([&](State& state) {
            std::uint32_t released = 0;
            if (list != nullptr) {
                const std::uint32_t count = std::min<std::uint32_t>(list->count, kHandleListCapacity);
                for (std::uint32_t i = 0; i < count; ++i) {
                    if (DeviceOfHandle(Transport::Uvc, list->handles[i]) >= 0) {
                        ++released;
                    }
                    list->handles[i] = nullptr;
                }
                list->count = 0;
            }
            state.openUvcHandles -= std::min(released, state.openUvcHandles);
            LogEntry entry;
            entry.transport = Transport::Uvc;
            entry.operation = Operation::Close;
            entry.result = static_cast<int>(released);
            AppendLog(state, std::move(entry));
        });
    } catch (...) {
    }
}

int TransferBlock(const TransferCall& call) noexcept {
    int result = kUnknownHandle;
    try {
        Update([&](State& state) {
            LogEntry entry;
            entry.transport = call.transport;
            entry.operation = call.direction;
            entry.slave = call.slave;
            entry.third = call.third;
            entry.index = call.index;
            entry.length = call.length;
            result = ApplyTransfer(state, call, entry);
            entry.result = result;
            AppendLog(state, std::move(entry));
            if (result == kTransferOk) {
                result = state.successResult;  // the log keeps kTransferOk
            }
        });
    } catch (...) {
    }
    return result;
}

}  // namespace sim
