// The size a picture file declares, for any bytes: no read beyond them, no
// endless walk (libFuzzer's timeout), and what a file cut short declares is
// never more than the whole file declares: the header is read in order and
// nothing beyond the cut is guessed.
//
// Input: the file; its last byte also says where it is cut.
#include <cstdint>
#include <optional>
#include <vector>

#include "FuzzInput.h"
#include "framework/portable/PictureHeader.h"

namespace {

std::optional<fw::DeclaredSize> Declared(const std::vector<std::uint8_t>& bytes) {
    fw::MemoryPictureBytes source(bytes);
    return fw::LargestDeclaredSize(source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly the file's bytes, so that a read past them is a fault.
    const std::vector<std::uint8_t> file(data, data + size);
    const std::optional<fw::DeclaredSize> whole = Declared(file);

    const std::size_t cut = size == 0 ? 0 : static_cast<std::size_t>(data[size - 1]) * size / 256;
    const std::optional<fw::DeclaredSize> part = Declared({file.begin(), file.begin() + cut});
    if (part) {
        FUZZ_CHECK(whole.has_value());
        // A width below zero is given at once: what comes after it is not read.
        FUZZ_CHECK(!part->widthBelowZero || whole->widthBelowZero);
        FUZZ_CHECK(whole->widthBelowZero || part->Pixels() <= whole->Pixels());
    }
    return 0;
}
