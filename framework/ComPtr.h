// One reference to a COM interface, released at scope end. Movable, never
// copied, so each reference is released once.
#pragma once

#include "framework/portable/UniqueHandle.h"

namespace fw {

namespace com_detail {

// A reference goes back through its own interface, not through a function of
// the system's.
template <typename Interface>
void ReleaseReference(Interface* pointer) {
    pointer->Release();
}

}  // namespace com_detail

template <typename Interface>
class ComPtr : public UniqueHandle<Interface*, &com_detail::ReleaseReference<Interface>> {
public:
    Interface* operator->() const { return this->Get(); }

    // A reference of its own to an object the caller holds one to (null: none).
    static ComPtr Share(Interface* pointer) {
        ComPtr shared;
        if (pointer != nullptr) {
            pointer->AddRef();
            shared.Reset(pointer);
        }
        return shared;
    }

    // Put() is for a call that hands out a new reference through
    // Interface**; this is the same for calls that take void**
    // (QueryInterface, CoCreateInstance). The reference held before is
    // released first.
    void** PutVoid() { return reinterpret_cast<void**>(this->Put()); }
};

}  // namespace fw
