#include "device/portable/ExportNames.h"

#include <algorithm>
#include <iterator>

namespace device {
namespace {

bool IsPrefixCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Each export's form and the prefix under which it names `entry`, if any.
template <class Visit>
void ForEachOfShape(std::span<const std::string> exports, const EntryPoint& entry, Visit visit) {
    for (const std::string& name : exports) {
        if (const std::optional<ExportForm> form = ReadExportForm(name)) {
            if (const std::optional<std::string_view> prefix = PrefixOf(form->identifier, entry)) {
                visit(std::string_view(name), *prefix);
            }
        }
    }
}

}  // namespace

std::string NameWith(const EntryPoint& entry, std::string_view prefix) {
    std::string name(entry.head);
    if (HasPrefix(entry)) {
        name.append(prefix).append(entry.tail);
    }
    return name;
}

std::string Pattern(const EntryPoint& entry) {
    return HasPrefix(entry) ? NameWith(entry, "*") : std::string(entry.head);
}

std::string_view SearchText(const EntryPoint& entry) {
    return HasPrefix(entry) ? entry.tail : entry.head;
}

std::size_t StdcallArgumentBytes(Role role, unsigned pointerWidth) {
    return static_cast<std::size_t>(ParameterCount(role)) * pointerWidth;
}

std::string StdcallName(std::string_view name, Role role, unsigned pointerWidth) {
    std::string decorated(1, '_');
    decorated.append(name).append(1, '@').append(std::to_string(StdcallArgumentBytes(role, pointerWidth)));
    return decorated;
}

std::optional<ExportForm> ReadExportForm(std::string_view exportName) {
    if (exportName.empty()) {
        return std::nullopt;
    }
    if (exportName.front() == '?') {
        // "?NAME@@Y...": NAME in no class or namespace; 'Y': a function there.
        // Special names ("??0", "?$") have no plain NAME.
        const std::string_view afterMark = exportName.substr(1);
        const std::size_t at = afterMark.find('@');
        if (at == 0 || at == std::string_view::npos || afterMark.front() == '?' || afterMark.front() == '$' ||
            afterMark.substr(at, 3) != "@@Y") {
            return std::nullopt;
        }
        return ExportForm{Naming::Decorated, afterMark.substr(0, at), afterMark.substr(at + 2)};
    }
    if (exportName.front() == '_') {
        const std::size_t at = exportName.rfind('@');
        if (at != std::string_view::npos && at > 1 && AllDigits(exportName.substr(at + 1)) &&
            exportName.substr(1, at - 1).find('@') == std::string_view::npos) {
            return ExportForm{Naming::Stdcall, exportName.substr(1, at - 1), exportName.substr(at + 1)};
        }
    }
    return ExportForm{Naming::Plain, exportName, {}};
}

std::optional<std::string_view> PrefixOf(std::string_view identifier, const EntryPoint& entry) {
    if (!HasPrefix(entry) || identifier.size() < entry.head.size() + entry.tail.size() ||
        identifier.substr(0, entry.head.size()) != entry.head ||
        identifier.substr(identifier.size() - entry.tail.size()) != entry.tail) {
        return std::nullopt;
    }
    const std::string_view prefix =
        identifier.substr(entry.head.size(), identifier.size() - entry.head.size() - entry.tail.size());
    if (!std::all_of(prefix.begin(), prefix.end(), IsPrefixCharacter)) {
        return std::nullopt;
    }
    return prefix;
}

std::vector<std::string> PrefixesOf(std::span<const std::string> exports, const EntryPoint& entry) {
    std::vector<std::string> prefixes;
    ForEachOfShape(exports, entry,
                   [&](std::string_view, std::string_view prefix) { prefixes.emplace_back(prefix); });
    std::sort(prefixes.begin(), prefixes.end());
    prefixes.erase(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());
    return prefixes;
}

std::vector<std::string_view> ExportsOfShape(std::span<const std::string> exports, const EntryPoint& entry) {
    std::vector<std::string_view> names;
    ForEachOfShape(exports, entry, [&](std::string_view name, std::string_view) { names.push_back(name); });
    return names;
}

PrefixChoice ChoosePrefix(std::span<const std::string> exports, std::span<const EntryPoint* const> entries) {
    PrefixChoice choice;
    std::vector<std::string> common;
    bool first = true;
    for (const EntryPoint* entry : entries) {
        const std::vector<std::string> prefixes = PrefixesOf(exports, *entry);
        if (prefixes.empty()) {
            choice.missing.push_back(entry);
        }
        if (first) {
            common = prefixes;
            first = false;
        } else {
            std::vector<std::string> both;
            std::set_intersection(common.begin(), common.end(), prefixes.begin(), prefixes.end(),
                                  std::back_inserter(both));
            common = std::move(both);
        }
    }
    if (!choice.missing.empty() || entries.empty()) {
        choice.outcome = PrefixChoice::Outcome::Missing;
    } else if (common.empty()) {
        choice.outcome = PrefixChoice::Outcome::NoCommon;
    } else if (common.size() == 1) {
        choice.outcome = PrefixChoice::Outcome::Chosen;
        choice.prefix = common.front();
    } else {
        choice.outcome = PrefixChoice::Outcome::Ambiguous;
        choice.candidates = std::move(common);
    }
    return choice;
}

std::optional<std::string> SettleByPeer(std::span<const std::string> candidates,
                                        std::span<const std::string> peer) {
    std::optional<std::string> settled;
    for (const std::string& candidate : candidates) {
        if (std::find(peer.begin(), peer.end(), candidate) == peer.end()) {
            continue;
        }
        if (settled) {
            return std::nullopt;  // the peer holds several: no help
        }
        settled = candidate;
    }
    return settled;
}

ExportChoice FindExport(std::span<const std::string> exports, std::string_view name, Role role,
                        unsigned pointerWidth) {
    ExportChoice choice;
    if (name.empty()) {
        return choice;
    }
    const std::string bytes = std::to_string(StdcallArgumentBytes(role, pointerWidth));
    std::string_view plain;
    std::string_view stdcall;
    std::string_view otherBytes;  // an __stdcall name of another N
    std::vector<std::string_view> decorated;
    for (const std::string& exported : exports) {
        const std::optional<ExportForm> form = ReadExportForm(exported);
        if (!form || form->identifier != name) {
            continue;
        }
        switch (form->naming) {
            case Naming::Plain:
                plain = exported;
                break;
            case Naming::Stdcall:
                (form->rest == bytes ? stdcall : otherBytes) = exported;
                break;
            case Naming::Decorated:
                decorated.push_back(exported);
                break;
        }
    }
    if (!plain.empty()) {
        choice.outcome = ExportChoice::Outcome::Found;
        choice.exportName = plain;
        return choice;
    }
    if (!stdcall.empty()) {
        choice.outcome = ExportChoice::Outcome::Found;
        choice.exportName = stdcall;
        choice.naming = Naming::Stdcall;
        return choice;
    }
    if (decorated.size() > 1) {
        choice.outcome = ExportChoice::Outcome::Overloaded;
        choice.overloads = std::move(decorated);
        return choice;
    }
    if (decorated.size() == 1) {
        choice.exportName = decorated.front();
        choice.naming = Naming::Decorated;
        const ExportForm form = *ReadExportForm(choice.exportName);
        SignatureCheck check = CheckSignature(form.rest, role, pointerWidth);
        if (check.call) {
            choice.outcome = ExportChoice::Outcome::Found;
            choice.call = *check.call;
        } else {
            choice.outcome = ExportChoice::Outcome::Refused;
            choice.refusal = std::move(check.refusal);
        }
        return choice;
    }
    if (!otherBytes.empty()) {
        // "_NAME@N" of another N: a function of other parameters.
        choice.outcome = ExportChoice::Outcome::Refused;
        choice.exportName = otherBytes;
        choice.naming = Naming::Stdcall;
        choice.refusal = "its name counts " + std::string(ReadExportForm(otherBytes)->rest) +
                         " bytes of arguments, where the tool passes " + bytes;
    }
    return choice;
}

ExportsShown ExportsToShow(std::span<const std::string> exports, std::string_view text, std::size_t limit) {
    ExportsShown shown;
    for (const std::string& exported : exports) {
        if (!text.empty() && exported.find(text) != std::string::npos) {
            ++shown.of;
            if (shown.names.size() < limit) {
                shown.names.push_back(exported);
            }
        }
    }
    shown.containName = shown.of > 0;
    if (!shown.containName) {
        shown.of = exports.size();
        for (std::size_t i = 0; i < exports.size() && i < limit; ++i) {
            shown.names.push_back(exports[i]);
        }
    }
    return shown;
}

std::string ShownName(std::string_view name, std::size_t limit) {
    if (name.size() <= limit) {
        return std::string(name);
    }
    return std::string(name.substr(0, limit)) + "... (" + std::to_string(name.size()) + " characters)";
}

}  // namespace device
