// An HMODULE released with FreeLibrary.
#pragma once

#include <windows.h>

#include <utility>

namespace device {

// Owns at most one module reference and gives it back once: a move leaves the source null, and
// copying is deleted, since two owners would each free the same reference.
class ModuleHandle {
public:
    ModuleHandle() = default;
    explicit ModuleHandle(HMODULE module) : m_hModule(module) {}
    ~ModuleHandle() { Reset(); }
    ModuleHandle(ModuleHandle&& other) noexcept : m_hModule(std::exchange(other.m_hModule, nullptr)) {}
    ModuleHandle& operator=(ModuleHandle&& other) noexcept {
        // Without this check a self-move would free the module and end up holding null.
        if (this != &other) {
            Reset();
            m_hModule = std::exchange(other.m_hModule, nullptr);
        }
        return *this;
    }
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;

    HMODULE Get() const { return m_hModule; }
    void Reset() {
        if (m_hModule != nullptr) {
            ::FreeLibrary(m_hModule);
            // Null makes a repeated Reset, or the destructor after one, do nothing.
            m_hModule = nullptr;
        }
    }

private:
    HMODULE m_hModule = nullptr;
};

}  // namespace device
