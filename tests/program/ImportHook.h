// Puts a test's own function in place of one that this EXE imports from a
// system DLL, for the hook's lifetime. The program's code is linked into the
// test EXE, so its calls go through the EXE's import address table: rewriting
// that one entry lets a test observe exactly what the program hands the system.
#pragma once

#include <windows.h>

namespace testing_support {

class ImportHook {
public:
    // Replaces `function` of `dll` (its name as imported, in any case).
    ImportHook(const char* dll, const char* function, const void* replacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    // False when the EXE does not import the function by that name.
    bool Installed() const { return m_slot != nullptr; }
    // The imported function itself, for the replacement to pass the call on.
    template <class Function>
    Function Original() const {
        return reinterpret_cast<Function>(m_original);
    }

private:
    void Write(const void* value);

    void** m_slot = nullptr;
    void* m_original = nullptr;
};

}  // namespace testing_support
