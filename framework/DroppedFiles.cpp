#include "framework/DroppedFiles.h"

#include <shlobj.h>

#include <cstdint>
#include <cstring>

#include "framework/LockedMemory.h"

namespace fw {
namespace {

// Whether the block holds a list that ends within it: a DROPFILES header,
// then from its offset the names, of wide or narrow characters as it says,
// each ending in a NUL, and one more NUL after the last. The shell reads the
// names up to those two NULs (some shells read past a first empty name)
// without knowing the block's size, and any program can put a block on the
// clipboard.
bool ListEndsWithin(const LockedMemory& block) {
    DROPFILES header{};
    if (block.Data() == nullptr || block.Size() < sizeof(header)) {
        return false;
    }
    std::memcpy(&header, block.Data(), sizeof(header));
    const std::size_t unit = header.fWide ? 2 : 1;  // UTF-16 or the ANSI code page
    bool afterNul = false;
    for (std::size_t at = header.pFiles; at <= block.Size() && block.Size() - at >= unit; at += unit) {
        const std::uint8_t* character = block.Data() + at;
        const bool nul = character[0] == 0 && (unit == 1 || character[1] == 0);
        if (nul && afterNul) {
            return true;
        }
        afterNul = nul;
    }
    return false;
}

}  // namespace

std::vector<std::wstring> FilesOf(HDROP drop) {
    std::vector<std::wstring> files;
    if (drop == nullptr || !ListEndsWithin(LockedMemory(drop))) {
        return files;
    }
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0) {
            continue;
        }
        std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
        const UINT copied = ::DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(copied);
        if (!path.empty()) {
            files.push_back(std::move(path));
        }
    }
    return files;
}

}  // namespace fw
