// One reference to a COM interface, released at scope end. Movable, never
// copied, so each reference is released once.
#pragma once

#include <utility>

namespace fw {

template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            m_pointer = std::exchange(other.m_pointer, nullptr);
        }
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    // A reference of its own to an object the caller holds one to (null: none).
    static ComPtr Share(Interface* pointer) {
        ComPtr shared;
        if (pointer != nullptr) {
            pointer->AddRef();
            shared.m_pointer = pointer;
        }
        return shared;
    }

    Interface* Get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    // For a call that hands out a new reference through Interface**: the one
    // held before is released first.
    Interface** Put() {
        Reset();
        return &m_pointer;
    }
    // The same for calls that take void** (QueryInterface, CoCreateInstance).
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    void Reset() {
        if (m_pointer != nullptr) {
            std::exchange(m_pointer, nullptr)->Release();
        }
    }

private:
    Interface* m_pointer = nullptr;
};

}  // namespace fw
