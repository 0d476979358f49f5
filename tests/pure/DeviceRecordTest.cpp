/*
 * Checks how a device path is taken out of a raw device-change record whose sizes cannot be relied
 * on. Build turns a RecordParts into bytes, RecordBlock puts them in a heap block of an exact
 * length, and PathOf reads the path back. A good record gives its path, possibly an empty one,
 * while a malformed one gives no value. Recognising the device is a separate step on top of that.
 */
#include "settings/DeviceIdentity.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace settings {
namespace {

// A device-change record as the system lays it out, built byte by byte.
struct RecordParts {
    // A set value is written as it stands, even when it contradicts the bytes, which is how the
    // bad records are made.
    std::optional<std::uint32_t> sizeField;  // none: the real length of the record
    std::uint32_t deviceType = kDeviceTypeInterface;
    std::u16string name =
        u"\\\\?\\USB#VID_3E1F&PID_6C2B#5&1a2b3c4d&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    bool terminated = true;
    std::size_t padding = 0;  // bytes after the name, inside the size
};

// Lays out size, type, a class GUID and the name, in that order. The four bytes at offset 8 stay
// zero.
std::vector<unsigned char> Build(const RecordParts& parts) {
    std::vector<unsigned char> bytes(kInterfaceNameOffset, 0);
    // Copies the bytes instead of writing through a cast pointer, which would need alignment. It
    // indexes the vector on each call, so it stays valid after the vector has grown.
    auto put32 = [&bytes](std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, sizeof v); };
    put32(4, parts.deviceType);
    for (std::size_t i = 12; i < kInterfaceNameOffset; ++i) {
        // Distinct non-zero bytes, so a reader that starts the name too early gets a wrong path
        // instead of an empty one.
        bytes[i] = static_cast<unsigned char>(0xA0 + i);  // a class GUID
    }
    std::u16string name = parts.name;
    if (parts.terminated) {
        name.push_back(u'\0');
    }
    for (char16_t unit : name) {
        unsigned char pair[2];
        std::memcpy(pair, &unit, sizeof pair);
        bytes.insert(bytes.end(), pair, pair + 2);
    }
    // The filler is not zero, so it cannot be mistaken for the name's terminator.
    bytes.insert(bytes.end(), parts.padding, 0x55);
    // Written last because the real length is known only now. With the default name of 79
    // characters and its terminator, that is kInterfaceNameOffset + 160.
    put32(0, parts.sizeField.value_or(static_cast<std::uint32_t>(bytes.size())));
    return bytes;
}

// The record in a heap block of exactly `available` bytes (at least its own
// length), starting at `misalign` bytes into the block, so that reading beyond
// what the caller declared shows up under AddressSanitizer.
class RecordBlock {
public:
    // Copies only as many bytes as fit, so a small `available` cuts the record short. If it is
    // larger than the record, the bytes beyond are left uninitialised.
    RecordBlock(const std::vector<unsigned char>& bytes, std::size_t available, std::size_t misalign = 0)
        : available_(available),
          block_(new unsigned char[misalign + available]),
          record_(block_.get() + misalign) {
        std::memcpy(record_, bytes.data(), std::min(bytes.size(), available));
    }
    const void* record() const { return record_; }
    std::size_t available() const { return available_; }

private:
    std::size_t available_;
    std::unique_ptr<unsigned char[]> block_;
    // Points into block_ and is computed from it, so it must stay declared after it: members are
    // initialised in order of declaration.
    unsigned char* record_;
};

std::optional<std::wstring> PathOf(const RecordBlock& block) {
    return DeviceInterfacePathFromRecord(block.record(), block.available());
}

std::wstring Wide(const std::u16string& s) {
    // Converts unit by unit without joining surrogate pairs, which is enough because the names
    // used here are plain ASCII.
    return std::wstring(s.begin(), s.end());
}

TEST(DeviceInterfaceRecord, GoodRecordGivesItsPath) {
    const RecordParts parts;
    const std::vector<unsigned char> bytes = Build(parts);
    const RecordBlock block(bytes, bytes.size());
    EXPECT_EQ(PathOf(block), Wide(parts.name));
    EXPECT_TRUE(IsQrt48InterfaceRecord(block.record(), block.available()));
    EXPECT_EQ(RecordSizeField(block.record()), bytes.size());
}

TEST(DeviceInterfaceRecord, UnalignedRecordIsRead) {
    const RecordParts parts;
    const std::vector<unsigned char> bytes = Build(parts);
    // Offsets 1 to 3 move the 32-bit fields off their natural alignment, where a direct read
    // through a cast pointer would be undefined.
    for (std::size_t misalign = 1; misalign < 4; ++misalign) {
        SCOPED_TRACE(misalign);
        const RecordBlock block(bytes, bytes.size(), misalign);
        EXPECT_EQ(PathOf(block), Wide(parts.name));
        EXPECT_EQ(RecordSizeField(block.record()), bytes.size());
    }
}

TEST(DeviceInterfaceRecord, PathStopsAtTheFirstZero) {
    RecordParts parts;
    // Six bytes are three more units of 0x5555 inside the declared size; a path taken from the
    // size alone would end in them.
    parts.padding = 6;  // the system rounds the record's size up
    std::vector<unsigned char> bytes = Build(parts);
    const RecordBlock block(bytes, bytes.size());
    EXPECT_EQ(PathOf(block), Wide(parts.name));
}

TEST(DeviceInterfaceRecord, EmptyNameIsAValidRecordOfNoDevice) {
    RecordParts parts;
    parts.name.clear();
    const std::vector<unsigned char> bytes = Build(parts);
    ASSERT_EQ(bytes.size(), kInterfaceNameOffset + 2);
    const RecordBlock block(bytes, bytes.size());
    // An empty path is a value and not nullopt: the record is well formed and merely names
    // nothing.
    EXPECT_EQ(PathOf(block), std::wstring());
    EXPECT_FALSE(IsQrt48InterfaceRecord(block.record(), block.available()));
}

TEST(DeviceInterfaceRecord, AnotherDevicesPathIsReadButNotRecognised) {
    RecordParts parts;
    parts.name = u"\\\\?\\USB#VID_046D&PID_C52B#6&2b3c4d5e&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    const std::vector<unsigned char> bytes = Build(parts);
    const RecordBlock block(bytes, bytes.size());
    EXPECT_EQ(PathOf(block), Wide(parts.name));
    EXPECT_FALSE(IsQrt48InterfaceRecord(block.record(), block.available()));
}

struct BadRecordCase {
    const char* why;
    RecordParts parts;
    std::size_t available;  // 0: the record's own length
};

std::vector<BadRecordCase> BadRecordCases() {
    std::vector<BadRecordCase> cases;
    // Each case starts from a good record and changes it in one place, so a rejection can be put
    // down to that change.
    auto add = [&cases](const char* why, std::size_t available, auto&& change) {
        RecordParts parts;
        change(parts);
        cases.push_back({why, parts, available});
    };
    add("a volume record (type 2)", 0, [](RecordParts& s) { s.deviceType = 2; });
    add("a port record (type 3)", 0, [](RecordParts& s) { s.deviceType = 3; });
    add("size field below the header", 0, [](RecordParts& s) { s.sizeField = 8; });
    add("size field zero", 0, [](RecordParts& s) { s.sizeField = 0; });
    add("size field larger than what is readable", 0, [](RecordParts& s) { s.sizeField = 4096; });
    add("header only", 0, [](RecordParts& s) { s.sizeField = kRecordHeaderSize; });
    add("no room for a character after the class", 0,
        [](RecordParts& s) { s.sizeField = kInterfaceNameOffset; });
    add("room for half a character", 0, [](RecordParts& s) { s.sizeField = kInterfaceNameOffset + 1; });
    // The block ends with the last character, so a search for the zero that ignores the size would
    // leave the block.
    add("no terminator at all", 0, [](RecordParts& s) { s.terminated = false; });
    add("terminator only half inside the size", 0, [](RecordParts& s) {
        // For 79 characters the size ends at offset + 159, while the terminator takes bytes 158
        // and 159 and so ends at offset + 160.
        s.sizeField = static_cast<std::uint32_t>(kInterfaceNameOffset + 2 * s.name.size() + 1);
    });
    // The block holds the terminator just past the size; the size wins.
    add("terminator beyond the size", 0, [](RecordParts& s) {
        s.sizeField = static_cast<std::uint32_t>(kInterfaceNameOffset + 2 * s.name.size());
    });
    // Only 8 bytes are copied and declared readable, though the size field among them still claims
    // the full length.
    add("less readable than the header", 8, [](RecordParts&) {});
    return cases;
}

TEST(DeviceInterfaceRecord, RejectsTheTabledRecords) {
    for (const BadRecordCase& c : BadRecordCases()) {
        SCOPED_TRACE(c.why);
        const std::vector<unsigned char> bytes = Build(c.parts);
        const RecordBlock block(bytes, c.available != 0 ? c.available : bytes.size());
        EXPECT_EQ(PathOf(block), std::nullopt);
        EXPECT_FALSE(IsQrt48InterfaceRecord(block.record(), block.available()));
    }
}

TEST(DeviceInterfaceRecord, RejectsNull) {
    // A generous length must not make up for a null pointer; the pointer has to be checked on its
    // own.
    EXPECT_EQ(DeviceInterfacePathFromRecord(nullptr, 1000), std::nullopt);
    EXPECT_FALSE(IsQrt48InterfaceRecord(nullptr, 1000));
    EXPECT_EQ(RecordSizeField(nullptr), 0u);
}

}  // namespace
}  // namespace settings
