// Export names as a library may carry them: any text. Each name is read as
// one naming at most, and read back it is the same name; a list function's
// prefix is found only by its shape; an export is taken for an entry point
// only under the name the entry point has, in the order of the namings, and
// a C++ one only when its signature fits the call, as the signature check
// says for that pointer width; the prefix chosen is one the library holds;
// the signature check never fails to answer (taken, or refused with a reason),
// whatever the text and however deep it nests; the trace's lists agree.
//
// Input: lines of export names; the first byte of the first line also picks
// the entry point the single-entry checks use, and the prefix under which
// they look for a list function.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "device/portable/ExportNames.h"

namespace {

using device::EntryPoint;
using device::ExportChoice;
using device::PrefixChoice;

const EntryPoint* const kEntries[] = {
    &device::kScsiSearch, &device::kScsiRead, &device::kScsiWrite, &device::kUvcSearch,
    &device::kUvcClose,   &device::kUvcRead,  &device::kUvcWrite,
};
const EntryPoint* const kScsiLists[] = {&device::kScsiSearch};
const EntryPoint* const kUvcLists[] = {&device::kUvcSearch, &device::kUvcClose};
constexpr device::Role kRoles[] = {device::Role::ScsiSearch, device::Role::UvcSearch, device::Role::UvcClose,
                                   device::Role::Transfer};

bool Holds(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Each name is one naming at most, and that naming's parts make it again.
void CheckForm(const std::string& name) {
    const auto form = device::ReadExportForm(name);
    if (!form) {
        FUZZ_CHECK(name.empty() || name.front() == '?');
        return;
    }
    FUZZ_CHECK(!form->identifier.empty());
    switch (form->naming) {
        case device::Naming::Plain:
            FUZZ_CHECK(form->identifier == name && form->rest.empty());
            break;
        case device::Naming::Stdcall:
            FUZZ_CHECK(name == "_" + std::string(form->identifier) + "@" + std::string(form->rest));
            FUZZ_CHECK(!form->rest.empty() && form->identifier.find('@') == std::string_view::npos);
            break;
        case device::Naming::Decorated:
            FUZZ_CHECK(name == "?" + std::string(form->identifier) + "@@" + std::string(form->rest));
            FUZZ_CHECK(form->rest.front() == 'Y' && form->identifier.find('@') == std::string_view::npos);
            break;
    }
    for (const EntryPoint* entry : kEntries) {
        if (const auto prefix = device::PrefixOf(form->identifier, *entry)) {
            FUZZ_CHECK(device::HasPrefix(*entry));
            FUZZ_CHECK(device::NameWith(*entry, *prefix) == form->identifier);
        }
    }
}

// The signature check answers every text, for every role and width, the
// same way twice, and what it takes holds together.
void CheckSignature(std::string_view text) {
    for (const device::Role role : kRoles) {
        for (const unsigned width : {4u, 8u}) {
            const device::SignatureCheck check = device::CheckSignature(text, role, width);
            FUZZ_CHECK(check.call.has_value() == check.refusal.empty());
            const device::SignatureCheck again = device::CheckSignature(text, role, width);
            FUZZ_CHECK(again.call == check.call && again.refusal == check.refusal);
            if (check.call) {
                FUZZ_CHECK(!text.empty() && text.front() == 'Y' && text.back() == 'Z');
                FUZZ_CHECK(!check.call->listLayouts.IsEmpty());
                FUZZ_CHECK(role != device::Role::Transfer || check.call->listLayouts.IsAll());
                FUZZ_CHECK(role == device::Role::UvcSearch || check.call->idTexts == device::IdTexts::Narrow);
                FUZZ_CHECK(role == device::Role::Transfer || check.call->returns == device::ReturnType{});
            }
        }
    }
}

// The export taken for `name` is the one the namings' order gives.
void CheckFind(const std::vector<std::string>& exports, const EntryPoint& entry, const std::string& name,
               unsigned width) {
    const ExportChoice choice = device::FindExport(exports, name, entry.role, width);
    std::vector<std::string> ofName;
    for (const std::string& exported : exports) {
        const auto form = device::ReadExportForm(exported);
        if (form && form->identifier == name) {
            ofName.push_back(exported);
        }
    }
    switch (choice.outcome) {
        case ExportChoice::Outcome::Missing:
            FUZZ_CHECK(ofName.empty() || name.empty());
            break;
        case ExportChoice::Outcome::Overloaded:
            FUZZ_CHECK(choice.overloads.size() >= 2 && !Holds(exports, name));
            for (const std::string_view overload : choice.overloads) {
                FUZZ_CHECK(Holds(ofName, overload) && overload.front() == '?');
            }
            break;
        case ExportChoice::Outcome::Refused:
            FUZZ_CHECK(Holds(ofName, choice.exportName) && !choice.refusal.empty() && !Holds(exports, name));
            break;
        case ExportChoice::Outcome::Found: {
            FUZZ_CHECK(Holds(ofName, choice.exportName));
            // The plain name whenever it is there.
            FUZZ_CHECK(Holds(exports, name) == (choice.naming == device::Naming::Plain));
            const auto form = device::ReadExportForm(choice.exportName);
            FUZZ_CHECK(form && form->naming == choice.naming);
            if (choice.naming == device::Naming::Stdcall) {
                FUZZ_CHECK(choice.exportName == device::StdcallName(name, entry.role, width));
            }
            if (choice.naming == device::Naming::Decorated) {
                const device::SignatureCheck check = device::CheckSignature(form->rest, entry.role, width);
                FUZZ_CHECK(check.call && *check.call == choice.call);
            } else {
                FUZZ_CHECK(choice.call == device::CallShape{});
            }
            break;
        }
    }
}

void CheckPrefixChoice(const std::vector<std::string>& exports, std::span<const EntryPoint* const> entries) {
    const PrefixChoice choice = device::ChoosePrefix(exports, entries);
    std::vector<std::vector<std::string>> each;
    for (const EntryPoint* entry : entries) {
        each.push_back(device::PrefixesOf(exports, *entry));
        FUZZ_CHECK(std::is_sorted(each.back().begin(), each.back().end()));
        FUZZ_CHECK(std::adjacent_find(each.back().begin(), each.back().end()) == each.back().end());
        FUZZ_CHECK(each.back().empty() == device::ExportsOfShape(exports, *entry).empty());
    }
    const auto heldByAll = [&](const std::string& prefix) {
        return std::all_of(each.begin(), each.end(),
                           [&](const auto& prefixes) { return Holds(prefixes, prefix); });
    };
    switch (choice.outcome) {
        case PrefixChoice::Outcome::Chosen:
            FUZZ_CHECK(choice.missing.empty() && heldByAll(choice.prefix));
            break;
        case PrefixChoice::Outcome::Missing:
            FUZZ_CHECK(!choice.missing.empty());
            break;
        case PrefixChoice::Outcome::NoCommon:
            FUZZ_CHECK(entries.size() > 1 && choice.missing.empty());
            break;
        case PrefixChoice::Outcome::Ambiguous: {
            FUZZ_CHECK(choice.candidates.size() >= 2);
            for (const std::string& candidate : choice.candidates) {
                FUZZ_CHECK(heldByAll(candidate));
            }
            const auto settled = device::SettleByPeer(choice.candidates, each.front());
            FUZZ_CHECK(!settled);  // every candidate is the library's own: the peer must be another
            break;
        }
    }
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
        CheckForm(name);
        CheckSignature(name);
        FUZZ_CHECK(device::ShownName(name).size() <= 160 + 40);
    }
    CheckPrefixChoice(exports, kScsiLists);
    CheckPrefixChoice(exports, kUvcLists);

    const EntryPoint& entry = *kEntries[size > 0 ? data[0] % std::size(kEntries) : 0];
    // A list function under each prefix the exports hold, or none.
    std::vector<std::string> names{device::NameWith(entry, "")};
    for (const std::string& prefix : device::PrefixesOf(exports, entry)) {
        names.push_back(device::NameWith(entry, prefix));
    }
    for (const std::string& name : names) {
        CheckFind(exports, entry, name, 4);
        CheckFind(exports, entry, name, 8);
    }

    const device::ExportsShown shown = device::ExportsToShow(exports, device::SearchText(entry));
    FUZZ_CHECK(shown.names.size() <= 20 && shown.names.size() <= shown.of);
    for (std::size_t i = 0; i < shown.names.size(); ++i) {
        FUZZ_CHECK(shown.containName
                       ? shown.names[i].find(device::SearchText(entry)) != std::string_view::npos
                       : shown.names[i] == exports[i]);
    }
    return 0;
}
