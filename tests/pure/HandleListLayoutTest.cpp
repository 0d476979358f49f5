// Which layout the library filled, read from the bytes it wrote, for 4- and
// 8-byte pointers alike: the lists it must take, and those it must refuse.
// The list's pointers lead into a model address space that fails the test
// when anything is read that was not first found readable.
#include "device/portable/HandleListLayout.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "device/portable/VendorApi.h"

namespace device {
namespace {

// Addresses of the model, below 4 GiB so that both widths can hold them.
constexpr std::uint64_t kBufferAt = 0x10000;
// The areas start 64 KiB apart, so a small block mapped at one address stays clear of the next,
// and a wrong address in a failure message tells which pointer it came from.
constexpr std::uint64_t kDataAt = 0x20000;
constexpr std::uint64_t kProxyAt = 0x30000;
constexpr std::uint64_t kVtableAt = 0x40000;
// No case maps a block here, so IsReadable refuses this address, and a pointer to it stands for
// one that leads nowhere.
constexpr std::uint64_t kUnmapped = 0x50000;
// Opaque handles: never followed.
constexpr std::uint64_t kHandle = 0xA0000;
// Differs from kHandle so that a reading which picks the wrong slot shows up. Nothing is mapped at
// either value, so a reader that followed a handle would fail the check in ReadPointer.
constexpr std::uint64_t kOtherHandle = 0xB0000;

// Readable blocks of memory at chosen addresses, which fail the test when a
// read strays outside what IsReadable accepted.
class ModelMemory : public AddressSpace {
public:
    explicit ModelMemory(unsigned width) : m_width(width) {}

    // `words` pointers of the model's width at `address`.
    void Map(std::uint64_t address, const std::vector<std::uint64_t>& words) {
        // Mapping an address a second time replaces its block instead of adding to it, hence the
        // clear.
        std::vector<std::byte>& block = m_blocks[address];
        block.clear();
        for (const std::uint64_t word : words) {
            for (unsigned i = 0; i < m_width; ++i) {
                // Lowest byte first, as on a little-endian machine: with 4-byte pointers 0xA0000
                // becomes 00 00 0A 00. Bits above the model's width are dropped.
                block.push_back(static_cast<std::byte>(word >> (8 * i)));
            }
        }
    }

    // Notes each range it accepts, and ReadPointer later measures reads against these notes. A
    // refused range is not noted, so asking and ignoring the answer does not entitle the reader to
    // read.
    bool IsReadable(std::uint64_t address, std::uint64_t size) const override {
        const std::byte* bytes = Find(address, size);
        if (bytes != nullptr) {
            m_checked.push_back({address, size});
        }
        return bytes != nullptr;
    }

    std::uint64_t ReadPointer(std::uint64_t address, unsigned width) const override {
        bool checked = false;
        for (const auto& [start, size] : m_checked) {
            // One accepted range must cover the whole read; two adjoining ranges are not joined.
            // After a check of 16 bytes at 0x20000, an 8-byte read at 0x20008 passes (8 + 8 <= 16)
            // and one at 0x20010 does not (16 + 8 > 16).
            checked = checked || (address >= start && address - start + width <= size);
        }
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // method has to return one.
        EXPECT_TRUE(checked) << "read at 0x" << std::hex << address << " without a check";
        EXPECT_EQ(width, m_width);
        const std::byte* bytes = Find(address, width);
        // The failure is already recorded by now; returning 0 keeps the test running without
        // touching memory outside a block.
        if (!checked || bytes == nullptr) {
            return 0;
        }
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        }
        return value;
    }

private:
    // Turns a model address into a pointer into the block that holds the whole range, or null. A
    // range that spans two blocks is not found, even if they adjoin.
    const std::byte* Find(std::uint64_t address, std::uint64_t size) const {
        for (const auto& [start, block] : m_blocks) {
            // Compares distances instead of end addresses, because address + size can wrap at the
            // top of 64 bits, as it would in PtrArrayStorageBeyondTheTopOfTheAddressSpace. The
            // second test keeps the subtraction in the third from going below zero, so their order
            // matters.
            if (address >= start && address - start <= block.size() &&
                size <= block.size() - (address - start)) {
                return block.data() + (address - start);
            }
        }
        return nullptr;
    }

    unsigned m_width;
    std::map<std::uint64_t, std::vector<std::byte>> m_blocks;
    // Start and size of each accepted range. Mutable because IsReadable is const in the interface,
    // and kept for the scene's whole life, so ranges accepted in one Read still count in the next.
    mutable std::vector<std::pair<std::uint64_t, std::uint64_t>> m_checked;
};

// The list as the library left it, with the memory its pointers lead to.
struct Scene {
    // The buffer starts out as zeroes, so whatever a case does not write reads as null pointers
    // and zero counts. That is also the whole of the NothingWritten case.
    explicit Scene(unsigned width) : width(width), buffer(kHandleListBufferWords * width), memory(width) {}

    // Pointer-sized words from the start of the list.
    void Words(const std::vector<std::uint64_t>& words) {
        for (std::size_t w = 0; w < words.size(); ++w) {
            // Words beyond those given keep what they held, so PlainCount may come before or after
            // Words.
            Put(w * width, words[w], width);
        }
    }
    // The plain list's 32-bit count, after its 16 pointers.
    void PlainCount(std::uint32_t count) { Put(16 * width, count, 4); }
    // Writes the lowest byte first, as ModelMemory reads it. Nothing checks the end of the buffer,
    // so offset + size must stay within it. The plain count lands at byte 64 with 4-byte pointers
    // and at byte 128 with 8-byte ones, and takes 4 bytes in both.
    void Put(std::size_t offset, std::uint64_t value, unsigned size) {
        for (unsigned i = 0; i < size; ++i) {
            buffer[offset + i] = static_cast<std::byte>(value >> (8 * i));
        }
    }

    // The list's own bytes readable too, with `before` more words in front
    // of them: as they are, where the library may point into them.
    void MapBuffer(std::size_t before = 0) {
        // Copies the buffer as it is now, so it has to come after Words; later writes would not
        // reach the model. The words in front hold kHandle, so that they look like a handle worth
        // taking.
        std::vector<std::uint64_t> words(before, kHandle);
        for (std::size_t w = 0; w < buffer.size() / width; ++w) {
            std::uint64_t word = 0;
            for (unsigned i = 0; i < width; ++i) {
                word |= static_cast<std::uint64_t>(buffer[w * width + i]) << (8 * i);
            }
            words.push_back(word);
        }
        // Starting the block `before` words early puts the list's own first word exactly at
        // kBufferAt.
        memory.Map(kBufferAt - before * width, words);
    }

    ListReading Read(ListLayouts allowed = ListLayouts::All(), std::uint64_t wanted = 0) const {
        // The reader gets the bytes themselves and kBufferAt as the address they are said to lie
        // at. A debug vector's proxy has to point back to that address, and storage is compared
        // with it to see whether it overlaps the list.
        return ReadHandleList(buffer, kBufferAt, width, allowed, memory, wanted);
    }

    unsigned width;
    std::vector<std::byte> buffer;
    ModelMemory memory;
};

using Build = void (*)(Scene&);

// One fill of the list and the reading expected from it. The name becomes part of the test's name,
// so it must be unique within its table and consist of letters and digits.
struct ListCase {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture anything; whatever depends on the
    // pointer width is worked out from the Scene they are given.
    Build build;
    ListVerdict verdict;
    ListLayout layout = ListLayout::Plain;  // Device only
    std::uint64_t count = 0;                // Device only
    std::uint64_t firstHandle = 0;          // Device only
};

// Fills that must be read as a device or as an empty list. In pointer-sized words, a CPtrArray is
// vtable, data, size, max size, grow-by; a vector is first, last, end; a debug vector puts its
// proxy before those three.
const ListCase kTaken[] = {
    {"NothingWritten", [](Scene&) {}, ListVerdict::Empty},
    {"PlainOneHandle",
     [](Scene& s) {
         s.Words({kHandle});
         s.PlainCount(1);
     },
     ListVerdict::Device, ListLayout::Plain, 1, kHandle},
    {"PlainTwoHandles",
     [](Scene& s) {
         s.Words({kHandle, kOtherHandle});
         s.PlainCount(2);
     },
     ListVerdict::Device, ListLayout::Plain, 2, kHandle},
    {"PtrArrayOneHandle",
     [](Scene& s) {
         s.Words({0, kDataAt, 1, 1, 0});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::Device, ListLayout::PtrArray, 1, kHandle},
    {"PtrArrayTwoHandlesWithRoomToGrow",
     [](Scene& s) {
         // Size 2 of max size 5. The three spare slots are null, which does no harm, since they
         // lie beyond the size.
         s.Words({0, kDataAt, 2, 5, 4});
         s.memory.Map(kDataAt, {kHandle, kOtherHandle, 0, 0, 0});
     },
     ListVerdict::Device, ListLayout::PtrArray, 2, kHandle},
    {"PtrArrayWithAVtable",
     [](Scene& s) {
         s.Words({kVtableAt, kDataAt, 1, 1, 0});
         s.memory.Map(kVtableAt, {0x1234});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::Device, ListLayout::PtrArray, 1, kHandle},
    {"PtrArrayEmptiedKeepsItsStorage",
     [](Scene& s) {
         // Storage without elements is a list that was emptied, not a broken one: the max size of
         // 4 accounts for the data pointer.
         s.Words({0, kDataAt, 0, 4, 0});
         s.memory.Map(kDataAt, {0, 0, 0, 0});
     },
     ListVerdict::Empty},
    {"VectorOneHandle",
     [](Scene& s) {
         // The count is (last - first) / width: with 8-byte pointers (0x20008 - 0x20000) / 8 = 1.
         // Last equals end, so the storage is full.
         s.Words({kDataAt, kDataAt + s.width, kDataAt + s.width});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::Device, ListLayout::Vector, 1, kHandle},
    {"VectorTwoHandlesWithRoomToGrow",
     [](Scene& s) {
         s.Words({kDataAt, kDataAt + 2 * s.width, kDataAt + 3 * s.width});
         s.memory.Map(kDataAt, {kHandle, kOtherHandle, 0});
     },
     ListVerdict::Device, ListLayout::Vector, 2, kHandle},
    {"VectorClearedKeepsItsStorage",
     [](Scene& s) {
         // First equals last, so there are no elements, while end leaves room for two.
         // VectorStorageWithoutRoom is the same without that room, and is refused.
         s.Words({kDataAt, kDataAt, kDataAt + 2 * s.width});
         s.memory.Map(kDataAt, {0, 0});
     },
     ListVerdict::Empty},
    {"DebugVectorWithoutProxy",
     [](Scene& s) {
         // A null proxy is accepted. The leading zero is what shifts the three vector pointers by
         // one word.
         s.Words({0, kDataAt, kDataAt + s.width, kDataAt + s.width});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::Device, ListLayout::DebugVector, 1, kHandle},
    {"DebugVectorWithItsProxy",
     [](Scene& s) {
         s.Words({kProxyAt, kDataAt, kDataAt + s.width, kDataAt + 2 * s.width});
         // The proxy's first word points back to the list at kBufferAt, which is what ties it to
         // this vector. DebugVectorProxyElsewhere changes that word alone.
         s.memory.Map(kProxyAt, {kBufferAt, 0});
         s.memory.Map(kDataAt, {kHandle, 0});
     },
     ListVerdict::Device, ListLayout::DebugVector, 1, kHandle},
    {"DebugVectorEmptyWithItsProxy",
     [](Scene& s) {
         // The three storage pointers stay null, so the proxy is the one thing written, and its
         // pointer back makes this an empty vector instead of unknown bytes.
         s.Words({kProxyAt});
         s.memory.Map(kProxyAt, {kBufferAt, 0});
     },
     ListVerdict::Empty},
};

// Fills that must not yield a device. Most differ from an accepted fill in one detail, so that a
// missing check is easy to place. The ambiguous case has to stay last: two tests further down pick
// it as the table's last entry.
const ListCase kRefused[] = {
    {"Garbage",
     [](Scene& s) {
         for (std::size_t i = 0; i < s.buffer.size(); ++i) {
             // The cast keeps the low 8 bits, giving 0B 30 55 7A and so on, a fixed pattern that
             // comes out the same on every run.
             s.buffer[i] = static_cast<std::byte>(i * 37 + 11);
         }
     },
     ListVerdict::NoLayoutFits},
    {"PlainCountBeyondItsHandles",
     [](Scene& s) {
         s.Words({kHandle, kOtherHandle});
         // The count claims three handles but the third slot is null.
         s.PlainCount(3);
     },
     ListVerdict::NoLayoutFits},
    {"PlainCountBeyondItsCapacity",
     [](Scene& s) {
         s.Words({kHandle});
         // One more than the 16 pointers in front of the count.
         s.PlainCount(17);
     },
     ListVerdict::NoLayoutFits},
    {"PlainHandlesWithoutCount",
     [](Scene& s) {
         // Word 6 lies behind the words of the other three layouts, which take five at most, and
         // the plain count is left at zero, so no layout accounts for both handles.
         s.Words({kHandle, 0, 0, 0, 0, 0, kOtherHandle});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArraySizeAboveMaxSize",
     [](Scene& s) {
         s.Words({0, kDataAt, 2, 1, 0});
         // Both handles are readable, so the size of 2 against a max size of 1 is what refuses the
         // list.
         s.memory.Map(kDataAt, {kHandle, kOtherHandle});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayNegativeSize",
     [](Scene& s) {
         // All bits set at the model's width, which is -1 in a CPtrArray's signed size and a huge
         // number when read as unsigned.
         const std::uint64_t minusOne = s.width == 4 ? 0xFFFFFFFFull : ~0ull;
         s.Words({0, kDataAt, minusOne, 1, 0});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayMoreHandlesThanDevices",
     [](Scene& s) {
         s.Words({0, kDataAt, kMaxListHandles + 1, kMaxListHandles + 1, 0});
         // The storage is mapped in full and filled with handles, so nothing but the count, one
         // above the limit, stands against the list.
         s.memory.Map(kDataAt, std::vector<std::uint64_t>(kMaxListHandles + 1, kHandle));
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayDataWithoutMaxSize",
     [](Scene& s) {
         // A data pointer contradicts a max size of 0. With room for at least one element, as in
         // PtrArrayEmptiedKeepsItsStorage, it would be an empty list.
         s.Words({0, kDataAt, 0, 0, 0});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayDataMisaligned",
     [](Scene& s) {
         s.Words({0, kDataAt + 2, 1, 1, 0});
         // Two words are mapped so that a whole pointer at offset 2 is readable; the refusal then
         // rests on alignment and not on IsReadable.
         s.memory.Map(kDataAt, {kHandle, kHandle});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayDataUnreadable",
     [](Scene& s) {
         s.Words({0, kUnmapped, 1, 1, 0});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayDataShorterThanItsMaxSize",
     [](Scene& s) {
         s.Words({0, kDataAt, 1, 4, 0});
         // Two words are readable where the max size claims four. The one handle could be read,
         // but the whole claimed room has to be readable.
         s.memory.Map(kDataAt, {kHandle, 0});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayStorageBeyondTheTopOfTheAddressSpace",
     [](Scene& s) {
         const std::uint64_t top = s.width == 4 ? 0xFFFFFFFFull : ~0ull;
         // The data pointer is the last aligned word, 0xFFFFFFFC with 4-byte pointers. Four words
         // from there would end at 0x10000000C, beyond 32 bits; with 8-byte pointers the end wraps
         // round to 0x18 and would look small.
         s.Words({0, top - s.width + 1, 1, 4, 0});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayVtableUnreadable",
     [](Scene& s) {
         // The rest is a good array of one handle. A vtable may be null or readable, but not a
         // pointer to nowhere.
         s.Words({kUnmapped, kDataAt, 1, 1, 0});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayNullFirstHandle",
     [](Scene& s) {
         s.Words({0, kDataAt, 1, 1, 0});
         s.memory.Map(kDataAt, {0});
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayWithMoreWrittenBehindIt",
     [](Scene& s) {
         // PtrArrayOneHandle with a stray value in word 7, behind the array's five words. The
         // library cleared nothing there, so bytes no layout explains count against the reading.
         s.Words({0, kDataAt, 1, 1, 0, 0, 0, 0x77});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::NoLayoutFits},
    {"VectorLastBeforeFirst",
     [](Scene& s) {
         // Last lies one word below first, so an unsigned difference would come out as a huge
         // count.
         s.Words({kDataAt + s.width, kDataAt, kDataAt + s.width});
         s.memory.Map(kDataAt, {kHandle, kHandle});
     },
     ListVerdict::NoLayoutFits},
    {"VectorEndBeforeLast",
     [](Scene& s) {
         s.Words({kDataAt, kDataAt + 2 * s.width, kDataAt + s.width});
         s.memory.Map(kDataAt, {kHandle, kHandle});
     },
     ListVerdict::NoLayoutFits},
    {"VectorMisaligned",
     [](Scene& s) {
         // The pointers are still whole words apart, and bytes 1 to width are mapped, so the odd
         // start address is the one thing wrong.
         s.Words({kDataAt + 1, kDataAt + 1 + s.width, kDataAt + 1 + s.width});
         s.memory.Map(kDataAt, {kHandle, kHandle});
     },
     ListVerdict::NoLayoutFits},
    {"VectorStorageUnreadable",
     [](Scene& s) {
         s.Words({kUnmapped, kUnmapped + s.width, kUnmapped + s.width});
     },
     ListVerdict::NoLayoutFits},
    {"VectorStorageWithoutRoom",
     [](Scene& s) {
         s.Words({kDataAt, kDataAt, kDataAt});
         s.memory.Map(kDataAt, {0});
     },
     ListVerdict::NoLayoutFits},
    {"VectorNullFirstHandle",
     [](Scene& s) {
         s.Words({kDataAt, kDataAt + s.width, kDataAt + s.width});
         s.memory.Map(kDataAt, {0});
     },
     ListVerdict::NoLayoutFits},
    {"VectorWithoutStorageButAnEnd",
     [](Scene& s) {
         // First and last are null, as in a vector that never had storage, but then end has to be
         // null as well.
         s.Words({0, 0, kDataAt});
     },
     ListVerdict::NoLayoutFits},
    {"DebugVectorProxyElsewhere",
     [](Scene& s) {
         s.Words({kProxyAt, kDataAt, kDataAt + s.width, kDataAt + s.width});
         // The proxy is readable but points 8 bytes past the list, so it belongs to some other
         // object.
         s.memory.Map(kProxyAt, {kBufferAt + 8, 0});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::NoLayoutFits},
    {"DebugVectorProxyUnreadable",
     [](Scene& s) {
         s.Words({kUnmapped, kDataAt, kDataAt + s.width, kDataAt + s.width});
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::NoLayoutFits},
    // Storage, data or a proxy within the list itself: what is read there is
    // the list's own words, such as its address, never a handle.
    {"VectorStorageIsTheListItself",
     [](Scene& s) {
         // Once the buffer is mapped this looks like a readable vector of one element, and that
         // element would be word 0, the list's own address 0x10000.
         s.Words({kBufferAt, kBufferAt + s.width, kBufferAt + s.width});
         s.MapBuffer();
     },
     ListVerdict::NoLayoutFits},
    {"VectorStorageEndsInsideTheList",
     [](Scene& s) {
         // The first element lies just before the list and holds kHandle, so it looks right. The
         // spare slot runs into the list's first word, and that overlap is enough to refuse it.
         s.Words({kBufferAt - s.width, kBufferAt, kBufferAt + s.width});
         s.MapBuffer(1);
     },
     ListVerdict::NoLayoutFits},
    {"PtrArrayDataInsideTheList",
     [](Scene& s) {
         // The data pointer leads to word 1, which holds that same pointer, so the supposed handle
         // would be the address itself.
         s.Words({0, kBufferAt + s.width, 1, 1, 0});
         s.MapBuffer();
     },
     ListVerdict::NoLayoutFits},
    {"DebugVectorProxyInsideTheList",
     [](Scene& s) {
         // Word 0 holds kBufferAt, so a proxy read there seems to point back to the list. Its
         // place inside the list is what gives it away.
         s.Words({kBufferAt, kDataAt, kDataAt + s.width, kDataAt + s.width});
         s.MapBuffer();
         s.memory.Map(kDataAt, {kHandle});
     },
     ListVerdict::NoLayoutFits},
    // A CPtrArray whose data pointer is as small as its sizes also reads as a
    // debug vector without a proxy, of another length.
    {"AmbiguousPtrArrayAndDebugVector",
     [](Scene& s) {
         constexpr std::uint64_t kLow = 0x40;
         // With 8-byte pointers the words are 0, 0x40, 0x50, 0x60, 0. As a CPtrArray that is 80
         // handles with room for 96; as a debug vector it is (0x50 - 0x40) / 8 = 2 handles with
         // room for 4.
         s.Words({0, kLow, kLow + 2 * s.width, kLow + 4 * s.width, 0});
         // Maps as many words as the CPtrArray's max size, the larger of the two claims, so that
         // both readings find their storage readable.
         s.memory.Map(kLow, std::vector<std::uint64_t>(kLow + 4 * s.width, kHandle));
     },
     ListVerdict::LayoutsDisagree},
};

struct WidthCase {
    ListCase list;
    unsigned width;
};

// Pairs each case with both pointer widths, first the whole table at 4 bytes and then again at 8.
std::vector<WidthCase> ForBothWidths(std::span<const ListCase> cases) {
    std::vector<WidthCase> all;
    for (const unsigned width : {4u, 8u}) {
        for (const ListCase& list : cases) {
            all.push_back({list, width});
        }
    }
    return all;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of WidthCase;
// without it a failure would show the struct's raw bytes.
void PrintTo(const WidthCase& width, std::ostream* out) {
    *out << width.list.name << ", " << width.width << "-byte pointers";
}

// Gives names such as PlainOneHandle_32bit. gtest accepts letters, digits and underscores here,
// and the width keeps the two runs of a case apart.
std::string CaseName(const ::testing::TestParamInfo<WidthCase>& info) {
    return std::string(info.param.list.name) + (info.param.width == 4 ? "_32bit" : "_64bit");
}

class HandleListLayoutTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(HandleListLayoutTest, ReadsWhatTheLibraryWroteOrRefusesIt) {
    const ListCase& list = GetParam().list;
    Scene scene(GetParam().width);
    list.build(scene);

    const ListReading reading = scene.Read();

    EXPECT_EQ(reading.verdict, list.verdict);
    // The remaining fields are compared for a device alone; other cases leave their expected
    // values at the defaults, which say nothing.
    if (list.verdict == ListVerdict::Device) {
        EXPECT_EQ(reading.layout, list.layout) << ListLayoutName(reading.layout);
        EXPECT_EQ(reading.count, list.count);
        EXPECT_EQ(reading.firstHandle, list.firstHandle);
        // No second layout may fit, even one that would agree on the handles.
        EXPECT_EQ(reading.fitting, ListLayouts::Only(list.layout));
    }
}

INSTANTIATE_TEST_SUITE_P(Taken, HandleListLayoutTest, ::testing::ValuesIn(ForBothWidths(kTaken)), CaseName);
INSTANTIATE_TEST_SUITE_P(Refused, HandleListLayoutTest, ::testing::ValuesIn(ForBothWidths(kRefused)),
                         CaseName);

// qrt48ctl --device N takes the list's Nth handle, from whichever layout.
class ChosenHandleTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(ChosenHandleTest, EachLayoutGivesTheHandleAskedForOrNoneBeyondItsCount) {
    const std::string_view twoHandles[] = {"PlainTwoHandles", "PtrArrayTwoHandlesWithRoomToGrow",
                                           "VectorTwoHandlesWithRoomToGrow"};
    std::vector<Build> builds;
    // Borrows the two-handle fills from kTaken by name. The comparison is by text, because
    // twoHandles holds string_views.
    for (const ListCase& list : kTaken) {
        if (std::find(std::begin(twoHandles), std::end(twoHandles), list.name) != std::end(twoHandles)) {
            builds.push_back(list.build);
        }
    }
    // kTaken has no debug vector with two handles, so one is built here, with its proxy pointing
    // back and no spare room.
    builds.push_back([](Scene& s) {
        s.Words({kProxyAt, kDataAt, kDataAt + 2 * s.width, kDataAt + 2 * s.width});
        s.memory.Map(kProxyAt, {kBufferAt, 0});
        s.memory.Map(kDataAt, {kHandle, kOtherHandle});
    });
    // Three borrowed fills and the one above. A renamed case in kTaken would otherwise drop its
    // layout from this test unnoticed.
    ASSERT_EQ(builds.size(), 4u);
    for (const Build build : builds) {
        Scene scene(GetParam());
        build(scene);
        // The layout found for the first handle is the yardstick: asking for another handle must
        // not change which layout is recognised.
        const ListLayout layout = scene.Read().layout;
        SCOPED_TRACE(ListLayoutName(layout));
        const struct {
            std::uint64_t wanted;
            // `wanted` counts from 0, so 1 is the second handle. From 2 on the list has none, and
            // the reading stays a Device with a handle of 0, which the caller has to look at.
            std::uint64_t handle;
        } asked[] = {{0, kHandle}, {1, kOtherHandle}, {2, 0}, {kMaxListHandles, 0}};
        for (const auto& a : asked) {
            const ListReading reading = scene.Read(ListLayouts::All(), a.wanted);
            EXPECT_EQ(reading.verdict, ListVerdict::Device) << a.wanted;
            EXPECT_EQ(reading.layout, layout) << a.wanted;
            EXPECT_EQ(reading.count, 2u) << a.wanted;
            EXPECT_EQ(reading.firstHandle, kHandle) << a.wanted;
            EXPECT_EQ(reading.handle, a.handle) << a.wanted;
        }
    }
}

TEST_P(ChosenHandleTest, ANullHandleAskedForIsNoList) {
    Scene scene(GetParam());
    scene.Words({0, kDataAt, 2, 2, 0});
    // The size covers both slots, but the second is null. The list passes while the first handle
    // is wanted and is refused once the null one is, unlike an index beyond the count, which keeps
    // the verdict.
    scene.memory.Map(kDataAt, {kHandle, 0});
    EXPECT_EQ(scene.Read(ListLayouts::All(), 0).verdict, ListVerdict::Device);
    EXPECT_EQ(scene.Read(ListLayouts::All(), 1).verdict, ListVerdict::NoLayoutFits);
}

INSTANTIATE_TEST_SUITE_P(Widths, ChosenHandleTest, ::testing::Values(4u, 8u));

class SignatureLayoutTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(SignatureLayoutTest, TheSignaturesLayoutIsTheOnlyOneTried) {
    Scene vector(GetParam());
    vector.Words({kDataAt, kDataAt + vector.width, kDataAt + vector.width});
    vector.memory.Map(kDataAt, {kHandle});
    // Read as a CPtrArray, the third word would be a size above 0x20000, so a good vector is
    // refused when its own layout is not among those allowed.
    EXPECT_EQ(vector.Read(ListLayouts::Only(ListLayout::PtrArray)).verdict, ListVerdict::NoLayoutFits);
    const ListReading asVector =
        vector.Read(ListLayouts::Only(ListLayout::Vector).With(ListLayout::DebugVector));
    EXPECT_EQ(asVector.verdict, ListVerdict::Device);
    EXPECT_EQ(asVector.layout, ListLayout::Vector);

    // The ambiguous fill is no longer ambiguous once the signature has spoken.
    Scene ambiguous(GetParam());
    // Relies on the ambiguous case being the last entry of kRefused.
    kRefused[std::size(kRefused) - 1].build(ambiguous);
    const ListReading asPtrArray = ambiguous.Read(ListLayouts::Only(ListLayout::PtrArray));
    EXPECT_EQ(asPtrArray.verdict, ListVerdict::Device);
    EXPECT_EQ(asPtrArray.layout, ListLayout::PtrArray);
    // The third word read as a size: 0x40 + 2 * 4 = 72 with 4-byte pointers, 0x40 + 2 * 8 = 80
    // with 8-byte ones.
    EXPECT_EQ(asPtrArray.count, 0x40 + 2 * GetParam());
}

TEST_P(SignatureLayoutTest, AWidthOtherThanFourOrEightReadsNothing) {
    Scene scene(GetParam());
    // A good plain list of one handle, so the refusals below come from the width or the length and
    // not from the contents.
    scene.Words({kHandle});
    scene.PlainCount(1);
    EXPECT_EQ(ReadHandleList(scene.buffer, kBufferAt, 2, ListLayouts::All(), scene.memory).verdict,
              ListVerdict::NoLayoutFits);
    // Eight bytes are two 4-byte words or a single 8-byte one, while the shortest layout needs
    // three.
    EXPECT_EQ(ReadHandleList(std::span(scene.buffer).first(8), kBufferAt, GetParam(), ListLayouts::All(),
                             scene.memory)
                  .verdict,
              ListVerdict::NoLayoutFits)
        << "a buffer too short for any layout";
}

INSTANTIATE_TEST_SUITE_P(Widths, SignatureLayoutTest, ::testing::Values(4u, 8u));

TEST(HandleListDescription, SaysWhatWasFoundOrWhyNothingWasTaken) {
    Scene scene(8);
    scene.Words({0, kDataAt, 2, 2, 0});
    scene.memory.Map(kDataAt, {kHandle, kOtherHandle});
    EXPECT_EQ(DescribeListReading(scene.Read(), ListLayouts::All(), scene.buffer),
              "2 devices, the list was a CPtrArray");
    Scene plain(4);
    plain.Words({kHandle});
    plain.PlainCount(1);
    EXPECT_EQ(DescribeListReading(plain.Read(), ListLayouts::All(), plain.buffer),
              "1 device, the list was a plain list");
    // Two separate scenes will do, since an untouched buffer is zeroes in both.
    EXPECT_EQ(DescribeListReading(Scene(8).Read(), ListLayouts::All(), Scene(8).buffer), "no device");

    Scene garbage(8);
    // Two words without any pattern a layout accepts; stored lowest byte first, they give the ef
    // cd ab order expected in the dump below.
    garbage.Words({0x0123456789ABCDEFull, 0x1122334455667788ull});
    const std::string refused = DescribeListReading(garbage.Read(), ListLayouts::All(), garbage.buffer);
    // The reason comes before the semicolon and the byte dump after it, so the two are compared
    // apart.
    EXPECT_EQ(refused.substr(0, refused.find(';')),
              "the list fits none of the layouts the tool knows (a plain list, a CPtrArray, a std::vector or "
              "a debug-build std::vector), so no device is taken");
    std::string bytes = "; its first bytes: ef cd ab 89 67 45 23 01 88 77 66 55 44 33 22 11";
    // The two words gave 16 bytes; the 48 zeroes added here bring the dump to 64.
    for (int i = 16; i < 64; ++i) {
        bytes += " 00";
    }
    EXPECT_EQ(refused.substr(refused.find(';')), bytes) << "the first 64 bytes";

    const ListLayouts vectors = ListLayouts::Only(ListLayout::Vector).With(ListLayout::DebugVector);
    // The same set goes to Read and to the description, because the text names the layouts that
    // were allowed, not the ones the tool knows.
    const std::string notVector = DescribeListReading(garbage.Read(vectors), vectors, garbage.buffer);
    EXPECT_EQ(
        notVector.substr(0, notVector.find(';')),
        "the list is not the std::vector or debug-build std::vector its signature names, so no device is "
        "taken");

    Scene ambiguous(8);
    // The last entry of kRefused again, this time with both layouts allowed, so the text has to
    // name the two that fit.
    kRefused[std::size(kRefused) - 1].build(ambiguous);
    const std::string disagree = DescribeListReading(ambiguous.Read(), ListLayouts::All(), ambiguous.buffer);
    EXPECT_EQ(
        disagree.substr(0, disagree.find(';')),
        "the list fits a CPtrArray and a debug-build std::vector, which disagree, so no device is taken");
}

}  // namespace
}  // namespace device
