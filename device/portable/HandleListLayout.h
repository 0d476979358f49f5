// What the vendor's library wrote into the handle list, read without knowing
// the list's type for sure. Its header is not at hand, and a library whose
// functions take the list by C++ reference most likely fills a growable array
// of its compiler's: MFC's CPtrArray or MSVC's std::vector<void*>. The program
// hands over zero-filled memory with room for each (HandleListBuffer in
// VendorApi.h) and afterwards finds which layout the bytes fit. Only what the
// program uses comes out: how many handles the list holds, its first, and the
// one of the device asked for.
//
// No Windows headers: the pointer width is a parameter, and so is the view of
// the memory that the list's pointers lead to. So both widths are tested on
// any machine, and nothing is read that the caller has not found readable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace device {

enum class ListLayout : std::uint8_t {
    Plain,        // HandleList (VendorApi.h): kHandleListCapacity pointers, then a 32-bit count
    PtrArray,     // MFC's CPtrArray: vtable, data, size, max size, grow-by; the last three pointer-sized
    Vector,       // MSVC's std::vector<void*> from a release build: first, last, end of storage
    DebugVector,  // the same from a debug build: its container proxy, then first, last, end
};

inline constexpr ListLayout kListLayouts[] = {ListLayout::Plain, ListLayout::PtrArray, ListLayout::Vector,
                                              ListLayout::DebugVector};

// "a CPtrArray", as the trace names it after "the list was".
const char* ListLayoutName(ListLayout layout);

// A set of layouts: those an entry point's signature allows, or those a
// list's bytes fit.
class ListLayouts {
public:
    constexpr ListLayouts() = default;
    static constexpr ListLayouts All() { return ListLayouts(0x0F); }
    static constexpr ListLayouts Only(ListLayout layout) { return ListLayouts(Bit(layout)); }
    constexpr ListLayouts With(ListLayout layout) const { return ListLayouts(m_bits | Bit(layout)); }
    constexpr bool Has(ListLayout layout) const { return (m_bits & Bit(layout)) != 0; }
    constexpr bool IsAll() const { return m_bits == All().m_bits; }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const ListLayouts&) const = default;

private:
    constexpr explicit ListLayouts(std::uint8_t bits) : m_bits(bits) {}
    static constexpr std::uint8_t Bit(ListLayout layout) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(layout));
    }
    std::uint8_t m_bits = 0;
};

// The caller's view of the address space that the list's pointers lead into.
// In the program it is the process's own (checked with VirtualQuery); in the
// tests a model of one, possibly of the other pointer width.
class AddressSpace {
public:
    virtual ~AddressSpace() = default;
    // Whether all `size` bytes from `address` are committed and readable.
    virtual bool IsReadable(std::uint64_t address, std::uint64_t size) const = 0;
    // The little-endian pointer of `width` bytes at `address`. Called only
    // inside a range that IsReadable accepted.
    virtual std::uint64_t ReadPointer(std::uint64_t address, unsigned width) const = 0;
};

// A list holds at most this many handles (devices attached at once) and a
// growable one keeps room for at most kMaxListCapacity; anything larger is
// not a list but garbage.
inline constexpr std::uint64_t kMaxListHandles = 256;
inline constexpr std::uint64_t kMaxListCapacity = 4096;

enum class ListVerdict {
    Empty,            // every layout the bytes fit says: no device
    Device,           // a device: `handle` is the one to use, when the list holds the one asked for
    NoLayoutFits,     // the bytes fit none of the layouts allowed
    LayoutsDisagree,  // they fit several, which tell different things
};

struct ListReading {
    ListVerdict verdict = ListVerdict::NoLayoutFits;
    ListLayout layout = ListLayout::Plain;  // Device: the layout read
    std::uint64_t count = 0;                // Device: how many handles the list holds
    std::uint64_t firstHandle = 0;          // Device: never 0
    std::uint64_t handle = 0;               // Device: the one asked for; 0 when the list holds fewer
    ListLayouts fitting;                    // the layouts the bytes fit
};

// Reads the list the library filled in `buffer`, which lives at
// `bufferAddress` (a debug vector's proxy points back at it), trying the
// layouts in `allowed`. `pointerWidth` is 4 or 8. A layout fits only when
// everything it says holds together: the library wrote nothing beyond it,
// sizes within their bounds and in order, pointers aligned and leading to
// readable memory of the size they claim, outside the buffer itself, a first
// handle that is not null, and so the handle at `wanted` (from 0) when the
// list holds it. Layouts that fit must agree on the count and on both handles.
// The list's pointers are followed only through `memory`, and only after
// `memory` has found the whole range readable.
ListReading ReadHandleList(std::span<const std::byte> buffer, std::uint64_t bufferAddress,
                           unsigned pointerWidth, ListLayouts allowed, const AddressSpace& memory,
                           std::uint64_t wanted = 0);

// The trace's words for a reading, after "SCSI search: ", e.g. "1 device, the
// list was a CPtrArray", or for a list that was refused, why, and the
// buffer's first bytes in hex.
std::string DescribeListReading(const ListReading& reading, ListLayouts allowed,
                                std::span<const std::byte> buffer);

}  // namespace device
