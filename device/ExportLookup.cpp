#include "device/ExportLookup.h"

#include <utility>

#include "device/CodeAddress.h"
#include "device/DeviceTrace.h"
#include "framework/Module.h"
#include "framework/Utf8ToWide.h"

namespace device {
namespace {

// A loaded library has the pointer width of this process, so this is also the size of one argument
// slot: 4 or 8 bytes.
constexpr unsigned kPointerWidth = sizeof(void*);

std::wstring Wide(std::string_view text) {
    return fw::WideFromUtf8(text);
}

// Export names as a trace line lists them: each cut short when very long,
// and the first twenty of more.
template <class Names>
std::wstring Joined(const Names& names) {
    constexpr std::size_t kShown = 20;
    std::wstring text;
    std::size_t shown = 0;
    for (const auto& name : names) {
        // The test comes before the count rises, so twenty names are listed in full and only a
        // twenty-first ends the text with ", ...".
        if (shown++ == kShown) {
            return text + L", ...";
        }
        text += text.empty() ? L"" : L", ";
        text += Wide(ShownName(name));
    }
    return text;
}

// Why the system could not follow a forward to `target`, "LIBRARY.Function":
// after a failed attempt the library is loaded only when it was there.
std::wstring WhyNotForwarded(const std::string& target) {
    const std::size_t dot = target.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return L"the system cannot follow that";
    }
    const std::string library = target.substr(0, dot);
    if (::GetModuleHandleA(library.c_str()) == nullptr) {
        return Wide(library) + L" cannot be loaded: it is missing, or a library it needs is";
    }
    return Wide(library) + L" has no function " + Wide(target.substr(dot + 1));
}

}  // namespace

ExportLookup::ExportLookup(HMODULE module, std::wstring library, const ModuleExports& exports)
    : m_module(module), m_library(std::move(library)), m_table(exports), m_exports(exports.names) {}

void ExportLookup::Add(std::wstring& list, const std::string& name) {
    // Duplicates are not filtered: looking up the same absent entry point twice lists it twice.
    list += list.empty() ? L"" : L", ";
    list += Wide(name);
}

std::optional<std::string> ExportLookup::ChoosePrefix(std::span<const EntryPoint* const> entries,
                                                      const Peer& peer) {
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    const PrefixChoice choice = device::ChoosePrefix(m_exports, entries);
    std::wstring patterns;
    std::vector<std::string_view> candidates;
    for (const EntryPoint* entry : entries) {
        patterns += patterns.empty() ? L"" : L" and ";
        patterns += Wide(Pattern(*entry));
        // Gathers whole export names for the trace, so one prefix can appear several times here,
        // for instance once for the search and once for the close function.
        for (const std::string_view name : ExportsOfShape(m_exports, *entry)) {
            candidates.push_back(name);
        }
    }
    // Without a settled prefix none of the entry points can be called, so all of them are listed,
    // not just one.
    const auto unusable = [&] {
        for (const EntryPoint* entry : entries) {
            Add(m_unusable, Pattern(*entry));
        }
    };
    switch (choice.outcome) {
        case PrefixChoice::Outcome::Chosen:
            return choice.prefix;
        case PrefixChoice::Outcome::Missing:
            // Lists only those under no prefix at all: if the search function is there and the
            // close function is not, just the close function is reported.
            for (const EntryPoint* entry : choice.missing) {
                TraceNotFound(*entry, Pattern(*entry));
            }
            return std::nullopt;
        case PrefixChoice::Outcome::NoCommon:
            Trace(m_library + L": " + patterns +
                  L" share no prefix, so the tool cannot tell which belong together: " + Joined(candidates));
            unusable();
            return std::nullopt;
        case PrefixChoice::Outcome::Ambiguous:
            break;
    }
    // The peer is asked only once this library's own names leave several candidates. No value
    // means the peer library is not there, which the last trace line tells apart from a peer that
    // does not help.
    const std::optional<std::vector<std::string>> peerPrefixes = peer.prefixes();
    const std::optional<std::string> settled =
        peerPrefixes ? SettleByPeer(choice.candidates, *peerPrefixes) : std::nullopt;
    const std::wstring line = m_library + L": " + patterns + L" fit " + std::to_wstring(candidates.size()) +
                              L" exports (" + Joined(candidates) + L")";
    if (settled) {
        // Taking the first entry is sound here, since an empty span would have ended as Missing
        // above.
        Trace(line + L"; " + peer.library + L" has the prefix of one: " +
              Wide(NameWith(*entries[0], *settled)));
        return settled;
    }
    Trace(line + L", and " +
          (peerPrefixes ? peer.library + L" does not settle which"
                        : peer.library + L", which could settle it, is not there") +
          L"; the tool does not guess");
    unusable();
    return std::nullopt;
}

ExportLookup::Found ExportLookup::Find(const EntryPoint& entry, std::string_view prefix) {
    const std::string name = NameWith(entry, prefix);
    const ExportChoice choice = FindExport(m_exports, name, entry.role, kPointerWidth);
    if (choice.outcome == ExportChoice::Outcome::Refused ||
        choice.outcome == ExportChoice::Outcome::Overloaded) {
        TraceRefused(entry, choice);
        return {};
    }
    if (choice.outcome == ExportChoice::Outcome::Missing) {
        TraceNotFound(entry, name);
        return {};
    }
    const std::string exportName(choice.exportName);
    const ExportAddress found = FindExportAddress(m_module, m_table, exportName);
    if (found.address == nullptr) {
        const std::wstring error = L" (error " + std::to_wstring(found.error) + L")";
        TraceUncallable(entry, exportName,
                        found.forwardedTo ? L"which the library forwards to " + Wide(*found.forwardedTo) +
                                                L", and " + WhyNotForwarded(*found.forwardedTo) + error
                                          : L"for which the system gives no address" + error);
        return {};
    }
    std::wstring what;
    switch (choice.naming) {
        case Naming::Plain:
            what = L"plain name";
            break;
        case Naming::Stdcall:
            what = L"__stdcall, " + std::to_wstring(StdcallArgumentBytes(entry.role, kPointerWidth)) +
                   L" bytes of arguments";
            break;
        case Naming::Decorated:
            what = Signature(exportName) +
                   (choice.call.idTexts == IdTexts::Wide ? L"; it is given the IDs as UTF-16 texts" : L"");
            break;
    }
    if (found.forwardedTo) {
        what += L", forwarded to " + Wide(*found.forwardedTo);
    }
    if (const std::optional<std::wstring> why = WhyNotCode(reinterpret_cast<const void*>(found.address))) {
        TraceUncallable(entry, exportName, what + L", which is data, not code: " + *why);
        return {};
    }
    TraceFound(entry, exportName, what);
    return {found.address, choice.call};
}

std::wstring ExportLookup::Signature(std::string_view decorated) {
    // Checked first, so that an overlong name does not reach the undecorator.
    if (decorated.size() > SymbolUndecorator::kLongestName) {
        return L"a name too long to undecorate";
    }
    const std::string signature = m_undecorator.Undecorate(std::string(decorated));
    return signature.empty() ? L"a name dbghelp.dll did not undecorate" : Wide(signature);
}

void ExportLookup::TraceFound(const EntryPoint& entry, std::string_view exportName,
                              const std::wstring& what) const {
    Trace(m_library + L": " + Wide(Pattern(entry)) + L" is " + Wide(ShownName(exportName)) + L", " + what);
}

void ExportLookup::TraceUncallable(const EntryPoint& entry, std::string_view exportName,
                                   const std::wstring& why) {
    Add(m_unusable, Pattern(entry));
    Trace(m_library + L": " + Wide(Pattern(entry)) + L" is " + Wide(ShownName(exportName)) + L", " + why +
          L"; the tool does not call it");
}

void ExportLookup::TraceRefused(const EntryPoint& entry, const ExportChoice& choice) {
    Add(m_unusable, Pattern(entry));
    const std::wstring pattern = Wide(Pattern(entry));
    // Overloads are handled first because they leave exportName empty and carry their names in a
    // list of their own.
    if (choice.outcome == ExportChoice::Outcome::Overloaded) {
        Trace(m_library + L": " + pattern + L" is overloaded, and the tool cannot tell which to call: " +
              Joined(choice.overloads));
        return;
    }
    const std::wstring what =
        choice.naming == Naming::Stdcall ? std::wstring(L"__stdcall") : Signature(choice.exportName);
    Trace(m_library + L": " + pattern + L" is " + Wide(ShownName(choice.exportName)) + L", " + what +
          L", which does not fit the call: " + Wide(choice.refusal));
}

void ExportLookup::TraceNotFound(const EntryPoint& entry, const std::string& name) {
    // The list takes the pattern and the trace line the name searched for, so a lookup under
    // prefix X lists "Get*CDROMHandle" but traces "GetXCDROMHandle".
    Add(m_missing, Pattern(entry));
    const std::wstring wide = Wide(name);
    std::wstring line = m_library + L": no export is " + wide + L", " +
                        Wide(StdcallName(name, entry.role, kPointerWidth)) + L" or a C++ function " + wide +
                        (HasPrefix(entry) ? L", for any prefix *; " : L"; ");
    const std::string_view text = SearchText(entry);
    const ExportsShown shown = ExportsToShow(m_exports, text);
    // The count means matching exports in this branch and all exports in the other two, so each
    // words it differently.
    if (shown.containName) {
        line += L"its exports with " + (HasPrefix(entry) ? Wide(text) : std::wstring(L"that name")) +
                L" in theirs (" + std::to_wstring(shown.of) + L" of " + std::to_wstring(m_exports.size()) +
                L"): " + Joined(shown.names) + (shown.names.size() < shown.of ? L", ..." : L"");
    } else if (shown.of == 0) {
        line += L"it exports no names";
    } else {
        line += L"none of its " + std::to_wstring(shown.of) + L" exports has " +
                (HasPrefix(entry) ? Wide(text) : std::wstring(L"that name")) + L" in its own; the first " +
                std::to_wstring(shown.names.size()) + L": " + Joined(shown.names);
    }
    Trace(line);
}

}  // namespace device
