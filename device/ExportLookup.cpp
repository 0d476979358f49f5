#include "device/ExportLookup.h"

#include <utility>

#include "device/DeviceTrace.h"
#include "device/ModuleExports.h"
#include "framework/Module.h"
#include "framework/Utf8Text.h"

namespace device {
namespace {

constexpr unsigned kPointerWidth = sizeof(void*);

std::wstring Wide(std::string_view text) {
    return fw::WideFromUtf8(text);
}

std::wstring Joined(const std::vector<std::string_view>& names) {
    std::wstring text;
    for (const std::string_view name : names) {
        text += text.empty() ? L"" : L", ";
        text += Wide(name);
    }
    return text;
}

FARPROC Address(HMODULE module, const std::string& name) {
    return fw::ProcAddress<FARPROC>(module, name.c_str());
}

}  // namespace

ExportLookup::ExportLookup(HMODULE module, std::wstring library)
    : m_module(module), m_library(std::move(library)) {}

const std::vector<std::string>& ExportLookup::Exports() {
    if (!m_exports) {
        m_exports = ExportedNames(m_module);
    }
    return *m_exports;
}

ExportLookup::Found ExportLookup::Find(const EntryPoint& entry) {
    const std::string plain(entry.name);
    if (const FARPROC address = Address(m_module, plain)) {
        TraceFound(entry, plain, L"plain name");
        return {address};
    }
    const std::string stdcall = StdcallName(entry, kPointerWidth);
    if (const FARPROC address = Address(m_module, stdcall)) {
        TraceFound(entry, stdcall,
                   L"__stdcall, " + std::to_wstring(StdcallArgumentBytes(entry, kPointerWidth)) +
                       L" bytes of arguments");
        return {address};
    }
    const DecoratedChoice choice = ChooseDecoratedExport(Exports(), entry);
    if (!choice.exportName.empty()) {
        const std::string decorated(choice.exportName);
        if (const FARPROC address = Address(m_module, decorated)) {
            const std::string signature = m_undecorator.Undecorate(decorated);
            TraceFound(entry, decorated,
                       signature.empty() ? L"which dbghelp.dll did not undecorate" : Wide(signature));
            return {address, choice.function.listLayouts};
        }
    }
    TraceNotFound(entry, stdcall, choice);
    return {};
}

void ExportLookup::TraceFound(const EntryPoint& entry, const std::string& exportName,
                              const std::wstring& what) const {
    Trace(m_library + L": " + Wide(entry.name) + L" is " + Wide(exportName) + L", " + what);
}

void ExportLookup::TraceNotFound(const EntryPoint& entry, const std::string& stdcallName,
                                 const DecoratedChoice& choice) {
    m_missing += m_missing.empty() ? L"" : L", ";
    m_missing += Wide(entry.name);
    const std::wstring name = Wide(entry.name);
    if (!choice.overloads.empty()) {
        Trace(m_library + L": " + name + L" is overloaded, and the tool cannot tell which to call: " +
              Joined(choice.overloads));
        return;
    }
    std::wstring line = m_library + L": no export is " + name + L", " + Wide(stdcallName) +
                        L" or a C++ function " + name + L"; ";
    const ExportsShown shown = ExportsToShow(Exports(), entry.name);
    if (shown.containName) {
        line += L"its exports with that name in theirs (" + std::to_wstring(shown.of) + L" of " +
                std::to_wstring(Exports().size()) + L"): " + Joined(shown.names) +
                (shown.names.size() < shown.of ? L", ..." : L"");
    } else if (shown.of == 0) {
        line += L"it exports no names";
    } else {
        line += L"none of its " + std::to_wstring(shown.of) +
                L" exports has that name in its own; the first " + std::to_wstring(shown.names.size()) +
                L": " + Joined(shown.names);
    }
    Trace(line);
}

}  // namespace device
