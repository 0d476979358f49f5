// Export names as a library may carry them: any text. The matcher must take a
// name only for the one entry point it decorates, never a plain or __stdcall
// name, and the choice among a library's exports and the trace's list of
// them must agree with it.
//
// Input: lines of export names; the first byte of the first line also picks
// the entry point the single-name checks use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "device/ExportNames.h"

namespace {

const device::EntryPoint* const kEntries[] = {
    &device::kGetBridgeCDROMHandle, &device::kScsiRead, &device::kScsiWrite, &device::kGetBridgeUVCHandle,
    &device::kCloseBridgeUVCHandle, &device::kUvcRead,  &device::kUvcWrite,
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> exports;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        exports.push_back(input.substr(start, end - start));
        start = end + 1;
    }

    for (const std::string& name : exports) {
        int matched = 0;
        for (const device::EntryPoint* entry : kEntries) {
            const auto function = device::MatchDecoratedName(name, *entry);
            if (!function) {
                continue;
            }
            ++matched;
            FUZZ_CHECK(StartsWith(name, "?" + std::string(entry->name) + "@@Y"));
            FUZZ_CHECK(name.back() == 'Z');
            FUZZ_CHECK(!function->listLayouts.IsEmpty());
            FUZZ_CHECK(entry->takesList || function->listLayouts.IsAll());
            FUZZ_CHECK(name != entry->name && name != device::StdcallName(*entry, 4) &&
                       name != device::StdcallName(*entry, 8));
        }
        FUZZ_CHECK(matched <= 1);
    }

    const device::EntryPoint& entry = *kEntries[size > 0 ? data[0] % std::size(kEntries) : 0];
    const device::DecoratedChoice choice = device::ChooseDecoratedExport(exports, entry);
    std::size_t matching = 0;
    for (const std::string& name : exports) {
        matching += device::MatchDecoratedName(name, entry) ? 1 : 0;
    }
    FUZZ_CHECK(choice.exportName.empty() == (matching != 1));
    FUZZ_CHECK(choice.overloads.size() == (matching > 1 ? matching : 0));
    if (!choice.exportName.empty()) {
        FUZZ_CHECK(device::MatchDecoratedName(choice.exportName, entry).has_value());
    }

    const device::ExportsShown shown = device::ExportsToShow(exports, entry.name);
    FUZZ_CHECK(shown.names.size() <= 20 && shown.names.size() <= shown.of);
    for (std::size_t i = 0; i < shown.names.size(); ++i) {
        FUZZ_CHECK(shown.containName ? shown.names[i].find(entry.name) != std::string_view::npos
                                     : shown.names[i] == exports[i]);
    }
    return 0;
}
