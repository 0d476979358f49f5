// The handle list as a library may leave it: any bytes, for 4- or 8-byte
// pointers, with an arena of readable memory that its pointers may lead
// into. The reading must follow no pointer it has not found readable (the
// model fails the run on a read outside a checked range), nor into the list
// itself, even where that lies within readable memory, and what it reports
// must hold together.
//
// Input: one byte of settings (bit 0: 8-byte pointers; bits 1 to 4: the
// layouts allowed, none meaning all; bit 5: the list lies inside the arena;
// bits 6 and 7: which of the first four devices is asked for), then the
// list's bytes, then the arena's.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "device/portable/HandleListLayout.h"
#include "device/portable/VendorApi.h"

namespace {

using device::ListLayout;
using device::ListLayouts;
using device::ListReading;
using device::ListVerdict;

// Where the arena lies, and the list itself, before the arena or in it:
// addresses both widths can hold.
constexpr std::uint64_t kArenaAt = 0x10000;
constexpr std::uint64_t kListAt = 0x8000;
constexpr std::uint64_t kListInArenaAt = kArenaAt + 0x40;
constexpr std::size_t kMaxArena = 4096;

class Arena : public device::AddressSpace {
public:
    Arena(std::vector<std::uint8_t> bytes, std::uint64_t listAt, std::uint64_t listSize)
        : m_bytes(std::move(bytes)), m_listAt(listAt), m_listSize(listSize) {}

    bool IsReadable(std::uint64_t address, std::uint64_t size) const override {
        const bool inside = address >= kArenaAt && address - kArenaAt <= m_bytes.size() &&
                            size <= m_bytes.size() - (address - kArenaAt);
        if (inside) {
            m_checked.emplace_back(address, size);
        }
        return inside;
    }

    std::uint64_t ReadPointer(std::uint64_t address, unsigned width) const override {
        bool checked = false;
        for (const auto& [start, size] : m_checked) {
            checked = checked || (address >= start && width <= size && address - start <= size - width);
        }
        FUZZ_CHECK(checked);
        FUZZ_CHECK(address + width <= m_listAt || address >= m_listAt + m_listSize);
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            value |= static_cast<std::uint64_t>(m_bytes[address - kArenaAt + i]) << (8 * i);
        }
        return value;
    }

    void Forget() const { m_checked.clear(); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_listAt;
    std::uint64_t m_listSize;
    mutable std::vector<std::pair<std::uint64_t, std::uint64_t>> m_checked;
};

ListLayouts AllowedFrom(std::uint8_t bits) {
    ListLayouts allowed;
    for (const ListLayout layout : device::kListLayouts) {
        if (bits & (1u << static_cast<unsigned>(layout))) {
            allowed = allowed.With(layout);
        }
    }
    return allowed.IsEmpty() ? ListLayouts::All() : allowed;
}

bool Same(const ListReading& a, const ListReading& b) {
    return a.verdict == b.verdict && a.fitting == b.fitting &&
           (a.verdict != ListVerdict::Device || (a.layout == b.layout && a.count == b.count &&
                                                 a.firstHandle == b.firstHandle && a.handle == b.handle));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned width = (data[0] & 1) ? 8 : 4;
    const ListLayouts allowed = AllowedFrom(static_cast<std::uint8_t>((data[0] >> 1) & 0x0F));
    const std::uint64_t listAt = (data[0] & 0x20) ? kListInArenaAt : kListAt;
    const std::uint64_t wanted = data[0] >> 6;  // the device asked for, from the first to the fourth
    const std::size_t listSize = kHandleListBufferWords * width;
    std::vector<std::byte> list(listSize);
    std::size_t at = 1;
    for (std::size_t i = 0; i < listSize && at < size; ++i, ++at) {
        list[i] = static_cast<std::byte>(data[at]);
    }
    const std::size_t arenaSize = std::min(size - std::min(size, at), kMaxArena);
    const Arena arena(std::vector<std::uint8_t>(data + at, data + at + arenaSize), listAt, listSize);

    const ListReading reading = device::ReadHandleList(list, listAt, width, allowed, arena, wanted);

    // What it found fits the layouts it was allowed, and holds together.
    for (const ListLayout layout : device::kListLayouts) {
        FUZZ_CHECK(!reading.fitting.Has(layout) || allowed.Has(layout));
    }
    FUZZ_CHECK((reading.verdict == ListVerdict::NoLayoutFits) == reading.fitting.IsEmpty());
    if (reading.verdict == ListVerdict::Device) {
        FUZZ_CHECK(reading.firstHandle != 0);
        FUZZ_CHECK(reading.count >= 1 && reading.count <= device::kMaxListHandles);
        FUZZ_CHECK(reading.fitting.Has(reading.layout));
        FUZZ_CHECK(width == 8 || reading.firstHandle <= 0xFFFFFFFFull);
        // The device asked for is there exactly when the list holds that many.
        FUZZ_CHECK((reading.handle != 0) == (wanted < reading.count));
        FUZZ_CHECK(wanted != 0 || reading.handle == reading.firstHandle);
        FUZZ_CHECK(width == 8 || reading.handle <= 0xFFFFFFFFull);
    }
    // The same bytes read the same way again, and each layout that fits
    // still fits when it is the only one allowed.
    arena.Forget();
    FUZZ_CHECK(Same(device::ReadHandleList(list, listAt, width, allowed, arena, wanted), reading));
    for (const ListLayout layout : device::kListLayouts) {
        if (reading.fitting.Has(layout)) {
            arena.Forget();
            const ListReading alone =
                device::ReadHandleList(list, listAt, width, ListLayouts::Only(layout), arena, wanted);
            FUZZ_CHECK(alone.verdict != ListVerdict::NoLayoutFits &&
                       alone.verdict != ListVerdict::LayoutsDisagree);
            if (reading.verdict == ListVerdict::Device && reading.layout == layout) {
                FUZZ_CHECK(alone.verdict == ListVerdict::Device && alone.firstHandle == reading.firstHandle &&
                           alone.count == reading.count && alone.handle == reading.handle);
            }
        }
    }

    const std::string text = device::DescribeListReading(reading, allowed, list);
    FUZZ_CHECK(!text.empty());
    const bool refused =
        reading.verdict == ListVerdict::NoLayoutFits || reading.verdict == ListVerdict::LayoutsDisagree;
    FUZZ_CHECK(refused == (text.find("; its first bytes: ") != std::string::npos));
    return 0;
}
