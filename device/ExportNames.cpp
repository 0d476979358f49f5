#include "device/ExportNames.h"

namespace device {
namespace {

// Takes `prefix` off the front of `text` when it is there.
bool Consume(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

// The __ptr64 mark that x64 names carry after each pointer and reference.
void ConsumePtr64(std::string_view& text) {
    Consume(text, "E");
}

// A reference to a non-const object: "AA" on x86, "AEA" on x64.
bool ConsumeReference(std::string_view& text) {
    if (!Consume(text, "A")) {
        return false;
    }
    ConsumePtr64(text);
    return Consume(text, "A");
}

// void *: "PAX" on x86, "PEAX" on x64.
bool ConsumePointerToVoid(std::string_view& text) {
    if (!Consume(text, "P")) {
        return false;
    }
    ConsumePtr64(text);
    return Consume(text, "AX");
}

// A return type of one code: void, a basic type ('C' signed char to 'O' long
// double), or an extended one ('_' and a letter: bool, __int64, wchar_t).
bool ConsumeSimpleType(std::string_view& text) {
    if (!text.empty() && text.front() == '_') {
        if (text.size() < 2) {
            return false;
        }
        text.remove_prefix(2);
        return true;
    }
    if (!text.empty() && (text.front() == 'X' || (text.front() >= 'C' && text.front() <= 'O'))) {
        text.remove_prefix(1);
        return true;
    }
    return false;
}

// The layouts that the first parameter's type allows.
ListLayouts FirstParameterLayouts(std::string_view parameters) {
    if (!ConsumeReference(parameters)) {
        return ListLayouts::All();
    }
    std::string_view ptrArray = parameters;
    if (Consume(ptrArray, "VCPtrArray@@")) {
        return ListLayouts::Only(ListLayout::PtrArray);
    }
    // class std::vector<void *, class std::allocator<void *> >: the same name
    // from a release and a debug build.
    std::string_view vector = parameters;
    if (Consume(vector, "V?$vector@") && ConsumePointerToVoid(vector) && Consume(vector, "V?$allocator@") &&
        ConsumePointerToVoid(vector) && Consume(vector, "@std@@@std@@")) {
        return ListLayouts::Only(ListLayout::Vector).With(ListLayout::DebugVector);
    }
    return ListLayouts::All();
}

}  // namespace

std::size_t StdcallArgumentBytes(const EntryPoint& entry, unsigned pointerWidth) {
    return static_cast<std::size_t>(entry.parameters) * pointerWidth;
}

std::string StdcallName(const EntryPoint& entry, unsigned pointerWidth) {
    std::string name(1, '_');
    name.append(entry.name).append(1, '@').append(std::to_string(StdcallArgumentBytes(entry, pointerWidth)));
    return name;
}

std::optional<DecoratedFunction> MatchDecoratedName(std::string_view exportName, const EntryPoint& entry) {
    // "?NAME@@": NAME in no class or namespace; 'Y': a function there.
    std::string_view rest = exportName;
    if (entry.name.empty() || !Consume(rest, "?") || !Consume(rest, entry.name) || !Consume(rest, "@@Y")) {
        return std::nullopt;
    }
    DecoratedFunction function;
    if (Consume(rest, "G")) {
        function.stdcall = true;
    } else if (!Consume(rest, "A")) {
        return std::nullopt;  // __fastcall, __vectorcall, ...: arguments in registers
    }
    if (rest.empty() || rest.back() != 'Z') {
        return std::nullopt;
    }
    std::string_view parameters = rest;
    if (!ConsumeSimpleType(parameters)) {
        return function;  // a return type beyond a single code: its parameters stay unread
    }
    if (parameters == "XZ" && entry.parameters > 0) {
        return std::nullopt;  // (void): not the function the program calls
    }
    if (entry.takesList) {
        function.listLayouts = FirstParameterLayouts(parameters);
    }
    return function;
}

DecoratedChoice ChooseDecoratedExport(std::span<const std::string> exports, const EntryPoint& entry) {
    DecoratedChoice choice;
    std::vector<std::string_view> matches;
    for (const std::string& name : exports) {
        if (const auto function = MatchDecoratedName(name, entry)) {
            if (matches.empty()) {
                choice.function = *function;
            }
            matches.push_back(name);
        }
    }
    if (matches.size() == 1) {
        choice.exportName = matches.front();
    } else if (matches.size() > 1) {
        choice.function = {};
        choice.overloads = std::move(matches);
    }
    return choice;
}

ExportsShown ExportsToShow(std::span<const std::string> exports, std::string_view name, std::size_t limit) {
    ExportsShown shown;
    for (const std::string& exported : exports) {
        if (!name.empty() && exported.find(name) != std::string::npos) {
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

}  // namespace device
