// COM initialisation for the calling thread, undone at scope end. Uninitialise
// only when initialisation succeeded (S_OK or S_FALSE), so calls always balance.
// Not movable: CoUninitialize must come on the thread that initialised, which
// only a scope of that thread's guarantees.
#pragma once

#include <objbase.h>

namespace fw {

class ScopedCom {
public:
    explicit ScopedCom(DWORD model = COINIT_APARTMENTTHREADED) : m_result(::CoInitializeEx(nullptr, model)) {}
    ~ScopedCom() {
        if (SUCCEEDED(m_result)) {
            ::CoUninitialize();
        }
    }
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;

    bool Succeeded() const { return SUCCEEDED(m_result); }
    // COM works on this thread: initialised here, or before in the other
    // apartment model (then nothing is undone at scope end).
    bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }
    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};

}  // namespace fw
