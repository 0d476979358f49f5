// What the hand-written DirectShow objects share: QueryInterface's answer,
// an atomic reference count with QueryInterface for one interface, and a
// count of the objects alive, which the tests (and a filter DLL's
// DllCanUnloadNow) read to see that every reference was given back.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <initializer_list>

namespace capture {

// One interface that an object offers: its id, and the object as that
// interface.
struct OfferedInterface {
    const IID& id;
    IUnknown* object;
};

// QueryInterface's answer for an object that offers `offered`: the entry of
// `id` (IUnknown is the first entry's), with a reference added; E_NOINTERFACE,
// and null, for any other id.
HRESULT AnswerQueryInterface(REFIID id, void** object, std::initializer_list<OfferedInterface> offered);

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
        return AnswerQueryInterface(id, object, {{m_id, this}});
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
