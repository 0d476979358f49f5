// What the emulated device is: its register blocks, the calls it logs, how
// its libraries lay out their handle lists, and the whole state that the
// state file holds (SimState.h loads and saves it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// ---- Register blocks -------------------------------------------------------

enum class Block { Firmware, ChromaKey, ButtonMode, Background };

// One settings block of the device's I2C slave: written whole at writeIndex,
// read back whole at readIndex.
struct BlockInfo {
    Block block;
    const char* name;
    std::uint32_t readIndex;
    std::uint32_t writeIndex;  // kNoWriteIndex: the block cannot be written
    std::uint16_t length;
};

inline constexpr std::uint32_t kNoWriteIndex = 0xFFFFFFFFu;
inline constexpr std::uint8_t kSlaveAddress = 0x94;  // the only slave that answers
inline constexpr std::uint8_t kThirdArgument = 1;    // the only accepted third transfer argument
inline constexpr std::size_t kMaxBlockLength = 6;

inline constexpr std::array<BlockInfo, 4> kBlocks{{
    {Block::Firmware, "firmware", 0x06, kNoWriteIndex, 3},
    {Block::ChromaKey, "chroma key", 0x11, 0x10, 6},
    {Block::ButtonMode, "button mode", 0x13, 0x12, 1},
    {Block::Background, "background", 0x15, 0x14, 4},
}};

const BlockInfo& InfoOf(Block block);
// The block read at / written at / read or written at `index`; null if none.
const BlockInfo* FindBlockByReadIndex(std::uint32_t index);
const BlockInfo* FindBlockByWriteIndex(std::uint32_t index);
const BlockInfo* FindBlock(std::uint32_t index);

// What one device's reads return. A write at a block's write index replaces
// the bytes that the next read at its read index returns.
struct DeviceRegisters {
    std::array<std::uint8_t, 3> firmware{0x00, 0x00, 0x0a};  // read at 0x06; byte 2 is the version
    std::array<std::uint8_t, 6> chromaKey{};                 // written at 0x10, read at 0x11
    std::array<std::uint8_t, 1> buttonMode{};                // written at 0x12, read at 0x13
    std::array<std::uint8_t, 4> background{};                // written at 0x14, read at 0x15

    std::span<std::uint8_t> Bytes(Block block);
    std::span<const std::uint8_t> Bytes(Block block) const;
    bool operator==(const DeviceRegisters&) const = default;
};

// ---- Call log --------------------------------------------------------------

enum class Transport { Scsi, Uvc };
enum class Operation { Enumerate, Read, Write, Close };

// Results of a transfer. Anything but kTransferOk leaves the device unchanged
// and, for a read, the caller's buffer untouched. Failures are negative: the
// program takes only a negative return for a failure.
enum TransferResult : int {
    kTransferOk = 0,
    kUnknownHandle = -1,    // not a handle this library handed out, or a closed UVC handle
    kBadArgument = -2,      // null buffer, wrong slave, third argument, index or length
    kNotAttached = -3,      // the handle's device is not attached over that transport (any more)
    kInjectedFailure = -4,  // one of the "next N transfers fail"
    kStateNotStored = -5    // the state file cannot be written, so the transfer could not happen
};

// One call into either library.
struct LogEntry {
    Transport transport = Transport::Scsi;
    Operation operation = Operation::Enumerate;
    // Read and Write only: 0 first device, 1 second device, -1 a handle the library did not hand out.
    int device = -1;
    std::uint8_t slave = 0;    // Read and Write only: the slave address passed
    std::uint8_t third = 0;    // Read and Write only: the third argument passed
    std::uint32_t index = 0;   // Read and Write only: the register index passed
    std::uint16_t length = 0;  // Read and Write only: the length passed
    // Read: the bytes returned (none when refused). Write: the bytes sent, when
    // the call was well formed (also when it then failed).
    std::vector<std::uint8_t> bytes;
    // Read and Write: a TransferResult. Enumerate: handles added to the list.
    // Close: handles released.
    int result = 0;

    bool operator==(const LogEntry&) const = default;
};

// The oldest entries are dropped beyond this, so the file (read and written
// on every call) stays small.
inline constexpr std::size_t kLogCapacity = 100;

// ---- Handle list -----------------------------------------------------------

// How the emulated libraries lay out the handle list they fill: as the plain
// HandleList (device/portable/VendorApi.h), or as a C++ build of the vendor's
// libraries would, MFC's CPtrArray or MSVC's std::vector<void*> from a release
// or a debug build (device/portable/HandleListLayout.h); or, to try what the
// program does with a list it cannot read or must not trust, garbage: an array
// whose data pointer leads nowhere; or a vector whose storage is the list
// itself, so that its one "handle" is the list's own address.
enum class ListFill { Plain, PtrArray, Vector, DebugVector, Garbage, InsideList };

inline constexpr ListFill kListFills[] = {ListFill::Plain,       ListFill::PtrArray, ListFill::Vector,
                                          ListFill::DebugVector, ListFill::Garbage,  ListFill::InsideList};

// "plain", "cptrarray", "vector", "vector-debug", "garbage", "inside": the
// state file's and devsim's word for it.
const char* ListFillName(ListFill fill);
std::optional<ListFill> ParseListFill(std::string_view text);

// ---- Whole state -----------------------------------------------------------

struct State {
    bool scsi = true;     // the device answers over SCSI
    bool uvc = false;     // the device answers over UVC
    bool second = false;  // a second device answers on the same transport(s), as the list's second handle
    std::array<DeviceRegisters, 2> devices{};  // [0] the first device, [1] the second
    std::uint32_t failNext = 0;                // this many next transfers that reach a device fail ...
    std::uint32_t failAfter = 0;               // ... once this many more have worked
    // What a successful transfer returns: 0 by default; a library may as well
    // answer 1 (TRUE) or a byte count. The libraries whose transfers return
    // 64 bits return it whole, the others its low 32 bits.
    std::int64_t successResult = 0;
    // Armed: the next enumeration that finds a device still returns it, then
    // every device is detached, so the transfer that follows fails.
    bool vanish = false;
    std::uint32_t openUvcHandles = 0;  // UVC handles handed out and not yet closed
    ListFill list = ListFill::Plain;   // how both libraries lay out the handle lists they fill
    std::vector<LogEntry> log;         // oldest first

    std::uint8_t Firmware() const { return devices[0].firmware[2]; }
    bool operator==(const State&) const = default;
};

// Adds an entry, dropping the oldest beyond kLogCapacity.
void AppendLog(State& state, LogEntry entry);

}  // namespace sim
