#include "sim/VendorEmulation.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sim/EmulatedLists.h"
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

// The layout each UVC list was filled in, by the list's address, until it is
// closed: the close must read it as it was written, whatever the state file
// says by then. Lists filled as plain ones are not kept: plain is what the
// close assumes. Bounded, for a caller that never closes.
class FilledLists {
public:
    void Remember(void* list, ListFill fill) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Erase(list);
        if (fill == ListFill::Plain) {
            return;
        }
        if (m_lists.size() >= kKept) {
            m_lists.erase(m_lists.begin());
        }
        m_lists.emplace_back(list, fill);
    }
    ListFill Forget(void* list) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = std::find_if(m_lists.begin(), m_lists.end(),
                                        [&](const auto& kept) { return kept.first == list; });
        const ListFill fill = found != m_lists.end() ? found->second : ListFill::Plain;
        Erase(list);
        return fill;
    }

private:
    static constexpr std::size_t kKept = 64;
    void Erase(void* list) {
        std::erase_if(m_lists, [&](const auto& kept) { return kept.first == list; });
    }
    std::mutex m_mutex;
    std::vector<std::pair<void*, ListFill>> m_lists;
};

FilledLists g_filledUvcLists;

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
void EnumerateDevices(Transport transport, void* list, bool visible) noexcept {
    try {
        int added = 0;
        ListFill fill = ListFill::Plain;
        const bool stored = RecordCall([&](State& state) {
            fill = state.list;
            if (list != nullptr && visible) {
                added = static_cast<int>(
                    std::min<std::size_t>(AttachedDeviceCount(state, transport), RoomIn(list, fill)));
            }
            // A list of garbage gives the caller no handle to close.
            if (transport == Transport::Uvc && fill != ListFill::Garbage && fill != ListFill::InsideList) {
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
        std::vector<void*> handles;
        for (int device = 0; device < added; ++device) {
            handles.push_back(HandleFor(transport, device));
        }
        AddHandles(list, fill, handles);
        if (transport == Transport::Uvc && list != nullptr) {
            g_filledUvcLists.Remember(list, fill);
        }
    } catch (...) {
    }
}

void CloseUvcHandles(void* list) noexcept {
    try {
        // The caller's handles are gone either way, and so is their storage.
        const std::vector<void*> handles =
            list != nullptr ? TakeHandles(list, g_filledUvcLists.Forget(list)) : std::vector<void*>();
        const bool stored = RecordCall([&](State& state) {
            std::uint32_t released = 0;
            for (void* handle : handles) {
                if (DeviceOfHandle(Transport::Uvc, handle) >= 0) {
                    ++released;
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
    } catch (...) {
    }
}

TransferReply TransferBlock(const TransferCall& call) noexcept {
    try {
        int result = kUnknownHandle;
        std::int64_t successResult = 0;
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
            entry.result = result;  // the log keeps kTransferOk
            if (result == kTransferOk && call.direction == Operation::Read) {
                read = entry.bytes;
            }
            successResult = state.successResult;
            return entry;
        });
        if (!stored) {
            TraceNotStored(call.direction == Operation::Read ? L"a read" : L"a write");
            return {false, kStateNotStored};
        }
        std::copy(read.begin(), read.end(), call.buffer);
        if (result != kTransferOk) {
            return {false, result};
        }
        return {true, successResult};
    } catch (...) {
        return {false, kStateNotStored};  // out of memory: nothing was stored either
    }
}

}  // namespace sim
