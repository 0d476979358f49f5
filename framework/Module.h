// Libraries loaded at run time and the functions found in them: the one way
// the program does either. A library is loaded by full path, or from System32
// by name, never through the search path that includes the current folder.
#pragma once

#include <windows.h>

#include <string>

#include "framework/portable/UniqueHandle.h"

namespace fw {

// An HMODULE released with FreeLibrary.
using ModuleHandle = UniqueHandle<HMODULE, &::FreeLibrary>;

// A library of the system's, from System32 only.
inline ModuleHandle LoadSystemLibrary(const wchar_t* name) {
    return ModuleHandle(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

// A library by its full path; what it needs in turn comes from its own folder
// and System32.
inline ModuleHandle LoadLibraryAt(const std::wstring& path) {
    return ModuleHandle(::LoadLibraryExW(path.c_str(), nullptr,
                                         LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
}

// An export's address as the type the caller knows the function by.
// GetProcAddress's FARPROC is a placeholder type: through void* to the real one.
template <class Fn>
Fn FunctionAt(FARPROC address) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
}

// The function `name` of a loaded library; null when there is no such export
// (or no library).
template <class Fn>
Fn ProcAddress(HMODULE module, const char* name) {
    return module == nullptr ? nullptr : FunctionAt<Fn>(::GetProcAddress(module, name));
}

}  // namespace fw
