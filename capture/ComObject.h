// What the hand-written DirectShow objects share: an atomic reference count,
// QueryInterface for one interface, and a count of the objects alive, which
// the tests (and a filter DLL's DllCanUnloadNow) read to see that every
// reference was given back.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>

namespace capture {

// The objects of this module, made with these helpers, still alive.
long LiveComObjects();

// One object counted from its construction to its destruction.
class LiveCount {
public:
    LiveCount();
    ~LiveCount();
    LiveCount(const LiveCount&) = delete;
    LiveCount& operator=(const LiveCount&) = delete;
};

// A COM object of one interface besides IUnknown: `id` is that interface's.
// Made with one reference, which its creator hands on.
template <class Interface>
class CountedObject : public Interface {
public:
    explicit CountedObject(const IID& id) : m_id(id) {}
    virtual ~CountedObject() = default;
    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (id == IID_IUnknown || id == m_id) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

private:
    const IID& m_id;
    std::atomic<ULONG> m_references{1};
    LiveCount m_live;
};

}  // namespace capture
