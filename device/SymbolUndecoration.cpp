#include "device/SymbolUndecoration.h"

namespace device {

std::string SymbolUndecorator::Undecorate(const std::string& decorated) {
    if (decorated.size() > kLongestName) {
        return {};
    }
    if (!m_tried) {
        m_tried = true;
        m_dbghelp = fw::LoadSystemLibrary(L"dbghelp.dll");
        m_undecorate = fw::ProcAddress<UnDecorateFn>(m_dbghelp.Get(), "UnDecorateSymbolName");
    }
    if (m_undecorate == nullptr) {
        return {};
    }
    // https://learn.microsoft.com/windows/win32/api/dbghelp/nf-dbghelp-undecoratesymbolname
    // Not thread-safe, like all of dbghelp: the loader runs on one thread.
    char text[1024] = {};
    const DWORD length = m_undecorate(decorated.c_str(), text, sizeof text, 0 /* UNDNAME_COMPLETE */);
    if (length == 0 || length >= sizeof text) {
        return {};
    }
    std::string undecorated(text, length);
    // A name it cannot read comes back as it went in.
    return undecorated == decorated ? std::string() : undecorated;
}

}  // namespace device
