#include "device/portable/HandleListLayout.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "device/portable/VendorApi.h"

namespace device {
namespace {

// The plain list's shape, as VendorApi.h declares it: pointers, then a 32-bit
// count (and, with 8-byte pointers, 4 bytes of padding).
constexpr std::uint64_t kPlainHandles = kHandleListCapacity;

// What one layout makes of the bytes, when they fit it.
struct Fit {
    std::uint64_t count = 0;
    std::uint64_t firstHandle = 0;
    std::uint64_t handle = 0;  // the one wanted; 0 beyond the count
    bool operator==(const Fit&) const = default;
};

// A list of `count` handles, the one at `wanted` read by `at`: no fit when a
// handle the program may use is null.
template <class HandleAt>
std::optional<Fit> FitOfHandles(std::uint64_t count, std::uint64_t wanted, HandleAt&& at) {
    if (count == 0) {
        return Fit{};
    }
    const std::uint64_t first = at(0);
    const std::uint64_t handle = wanted == 0 ? first : wanted < count ? at(wanted) : 0;
    if (first == 0 || (wanted < count && handle == 0)) {
        return std::nullopt;
    }
    return Fit{count, first, handle};
}

// The buffer read as words of the pointer width.
class Words {
public:
    Words(std::span<const std::byte> bytes, unsigned width) : m_bytes(bytes), m_width(width) {}

    unsigned Width() const { return m_width; }
    // Whether the buffer holds the first `words` words.
    bool Holds(std::uint64_t words) const { return words * m_width <= m_bytes.size(); }
    std::uint64_t At(std::uint64_t word) const { return Little(word * m_width, m_width); }
    std::uint64_t Little(std::uint64_t offset, unsigned size) const {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i) {
            value |= static_cast<std::uint64_t>(m_bytes[offset + i]) << (8 * i);
        }
        return value;
    }
    // Whether every byte from `offset` on is zero: the library wrote nothing
    // beyond the layout that ends there.
    bool ZeroFrom(std::uint64_t offset) const {
        return offset <= m_bytes.size() &&
               std::all_of(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset), m_bytes.end(),
                           [](std::byte b) { return b == std::byte{}; });
    }

private:
    std::span<const std::byte> m_bytes;
    unsigned m_width;
};

// The memory a list's pointer leads to, followed only once the whole range
// it claims has been found readable. The list's own buffer is never such
// memory: storage, data or a proxy there is not the library's, and a
// "handle" read from it would be one of the buffer's own words, such as its
// address.
class Pointee {
public:
    Pointee(const AddressSpace& memory, unsigned width, std::uint64_t bufferAddress, std::uint64_t bufferSize)
        : m_memory(memory), m_width(width), m_bufferAddress(bufferAddress), m_bufferSize(bufferSize) {}

    bool Aligned(std::uint64_t address) const { return address % m_width == 0; }
    // `count` words from `address` (at most kMaxListCapacity, so no overflow).
    bool Readable(std::uint64_t address, std::uint64_t count) const {
        const std::uint64_t size = count * m_width;
        const std::uint64_t top = m_width == 4 ? 0xFFFFFFFFull : ~0ull;
        return count > 0 && address != 0 && Aligned(address) && address <= top - (size - 1) &&
               !OverlapsBuffer(address, size) && m_memory.IsReadable(address, size);
    }
    // The pointer at `address`, which Readable accepted.
    std::uint64_t Read(std::uint64_t address) const { return m_memory.ReadPointer(address, m_width); }

private:
    // Whether [address, address + size) and the buffer share a byte.
    bool OverlapsBuffer(std::uint64_t address, std::uint64_t size) const {
        if (m_bufferSize == 0) {
            return false;
        }
        return address >= m_bufferAddress ? address - m_bufferAddress < m_bufferSize
                                          : m_bufferAddress - address < size;
    }

    const AddressSpace& m_memory;
    unsigned m_width;
    std::uint64_t m_bufferAddress;
    std::uint64_t m_bufferSize;
};

std::optional<Fit> FitPlain(const Words& words, std::uint64_t wanted) {
    const std::uint64_t countOffset = kPlainHandles * words.Width();
    if (!words.Holds(kPlainHandles + 1) || !words.ZeroFrom(countOffset + 4)) {
        return std::nullopt;
    }
    const std::uint64_t count = words.Little(countOffset, 4);
    if (count > kPlainHandles) {
        return std::nullopt;
    }
    // The library fills `count` entries from the start and leaves the rest as
    // it got them.
    for (std::uint64_t i = 0; i < kPlainHandles; ++i) {
        if ((words.At(i) != 0) != (i < count)) {
            return std::nullopt;
        }
    }
    return FitOfHandles(count, wanted, [&](std::uint64_t i) { return words.At(i); });
}

std::optional<Fit> FitPtrArray(const Words& words, const Pointee& pointee, std::uint64_t wanted) {
    if (!words.Holds(5) || !words.ZeroFrom(5 * words.Width())) {
        return std::nullopt;
    }
    const std::uint64_t vtable = words.At(0);
    const std::uint64_t data = words.At(1);
    const std::uint64_t size = words.At(2);
    const std::uint64_t maxSize = words.At(3);
    const std::uint64_t growBy = words.At(4);
    // Handed over zero-filled, the array keeps a null vtable pointer; any
    // other must at least lead somewhere readable. The sizes are signed in
    // MFC, so a negative one fails the bounds as a huge unsigned one.
    if (size > kMaxListHandles || maxSize > kMaxListCapacity || growBy > kMaxListCapacity || size > maxSize ||
        (data == 0) != (maxSize == 0)) {
        return std::nullopt;
    }
    if ((vtable != 0 && !pointee.Readable(vtable, 1)) || (data != 0 && !pointee.Readable(data, maxSize))) {
        return std::nullopt;
    }
    // Every handle of `size` lies within the `maxSize` found readable.
    return FitOfHandles(size, wanted,
                        [&](std::uint64_t i) { return pointee.Read(data + i * words.Width()); });
}

// first, last, end of storage from word `at` on.
std::optional<Fit> FitVectorAt(const Words& words, const Pointee& pointee, std::uint64_t at,
                               std::uint64_t wanted) {
    if (!words.Holds(at + 3) || !words.ZeroFrom((at + 3) * words.Width())) {
        return std::nullopt;
    }
    const std::uint64_t first = words.At(at);
    const std::uint64_t last = words.At(at + 1);
    const std::uint64_t end = words.At(at + 2);
    if (first == 0) {
        return last == 0 && end == 0 ? std::optional<Fit>(Fit{}) : std::nullopt;
    }
    if (!pointee.Aligned(first) || !pointee.Aligned(last) || !pointee.Aligned(end) || first > last ||
        last > end) {
        return std::nullopt;
    }
    // Storage, once there is any, holds at least one pointer.
    const std::uint64_t count = (last - first) / words.Width();
    const std::uint64_t capacity = (end - first) / words.Width();
    if (count > kMaxListHandles || capacity == 0 || capacity > kMaxListCapacity ||
        !pointee.Readable(first, capacity)) {
        return std::nullopt;
    }
    return FitOfHandles(count, wanted,
                        [&](std::uint64_t i) { return pointee.Read(first + i * words.Width()); });
}

// A debug build's vector starts with its container proxy, whose first member
// points back at the vector. Handed over zero-filled, the proxy may stay null.
std::optional<Fit> FitDebugVector(const Words& words, const Pointee& pointee, std::uint64_t bufferAddress,
                                  std::uint64_t wanted) {
    if (!words.Holds(4)) {
        return std::nullopt;
    }
    const std::uint64_t proxy = words.At(0);
    if (proxy != 0 && !(pointee.Readable(proxy, 1) && pointee.Read(proxy) == bufferAddress)) {
        return std::nullopt;
    }
    return FitVectorAt(words, pointee, 1, wanted);
}

std::optional<Fit> FitLayout(ListLayout layout, const Words& words, const Pointee& pointee,
                             std::uint64_t bufferAddress, std::uint64_t wanted) {
    switch (layout) {
        case ListLayout::Plain:
            return FitPlain(words, wanted);
        case ListLayout::PtrArray:
            return FitPtrArray(words, pointee, wanted);
        case ListLayout::Vector:
            return FitVectorAt(words, pointee, 0, wanted);
        case ListLayout::DebugVector:
            return FitDebugVector(words, pointee, bufferAddress, wanted);
    }
    return std::nullopt;
}

std::string HexBytes(std::span<const std::byte> bytes) {
    std::string text;
    for (const std::byte b : bytes) {
        char hex[4] = {};
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(b));
        text += text.empty() ? "" : " ";
        text += hex;
    }
    return text;
}

// "a CPtrArray and a std::vector", or with more, "a x, a y and a z".
std::string Listed(ListLayouts layouts, const char* conjunction, const char* article) {
    std::vector<const char*> names;
    for (const ListLayout layout : kListLayouts) {
        if (layouts.Has(layout)) {
            names.push_back(ListLayoutName(layout));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += i == 0 ? "" : (i + 1 == names.size() ? conjunction : ", ");
        text += article;
        text += names[i];
    }
    return text;
}

}  // namespace

const char* ListLayoutName(ListLayout layout) {
    switch (layout) {
        case ListLayout::Plain:
            return "plain list";
        case ListLayout::PtrArray:
            return "CPtrArray";
        case ListLayout::Vector:
            return "std::vector";
        case ListLayout::DebugVector:
            return "debug-build std::vector";
    }
    return "?";
}

ListReading ReadHandleList(std::span<const std::byte> buffer, std::uint64_t bufferAddress,
                           unsigned pointerWidth, ListLayouts allowed, const AddressSpace& memory,
                           std::uint64_t wanted) {
    ListReading reading;
    if (pointerWidth != 4 && pointerWidth != 8) {
        return reading;
    }
    const Words words(buffer, pointerWidth);
    const Pointee pointee(memory, pointerWidth, bufferAddress, buffer.size());
    std::optional<Fit> agreed;
    bool disagree = false;
    for (const ListLayout layout : kListLayouts) {
        if (!allowed.Has(layout)) {
            continue;
        }
        const std::optional<Fit> fit = FitLayout(layout, words, pointee, bufferAddress, wanted);
        if (!fit) {
            continue;
        }
        reading.fitting = reading.fitting.With(layout);
        if (!agreed) {
            agreed = fit;
            reading.layout = layout;
        } else if (*fit != *agreed) {
            disagree = true;
        }
    }
    if (!agreed) {
        reading.verdict = ListVerdict::NoLayoutFits;
    } else if (disagree) {
        reading.verdict = ListVerdict::LayoutsDisagree;
    } else if (agreed->count == 0) {
        reading.verdict = ListVerdict::Empty;
    } else {
        reading.verdict = ListVerdict::Device;
        reading.count = agreed->count;
        reading.firstHandle = agreed->firstHandle;
        reading.handle = agreed->handle;
    }
    return reading;
}

std::string DescribeListReading(const ListReading& reading, ListLayouts allowed,
                                std::span<const std::byte> buffer) {
    // A refused list shows what the library wrote, as far as a trace line
    // may reasonably go: every known layout lies within the first 64 bytes
    // but the plain list, whose count a refused plain list rarely needs.
    constexpr std::size_t kShownBytes = 64;
    const std::string bytes =
        "; its first bytes: " + HexBytes(buffer.first(std::min(buffer.size(), kShownBytes)));
    switch (reading.verdict) {
        case ListVerdict::Empty:
            return "no device";
        case ListVerdict::Device:
            return std::to_string(reading.count) + (reading.count == 1 ? " device" : " devices") +
                   ", the list was a " + ListLayoutName(reading.layout);
        case ListVerdict::NoLayoutFits:
            if (allowed.IsAll()) {
                return "the list fits none of the layouts the tool knows (" + Listed(allowed, " or ", "a ") +
                       "), so no device is taken" + bytes;
            }
            return "the list is not the " + Listed(allowed, " or ", "") +
                   " its signature names, so no device is taken" + bytes;
        case ListVerdict::LayoutsDisagree:
            return "the list fits " + Listed(reading.fitting, " and ", "a ") +
                   ", which disagree, so no device is taken" + bytes;
    }
    return {};
}

}  // namespace device
