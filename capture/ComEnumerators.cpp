#include "capture/ComEnumerators.h"

#include <new>

#include "capture/ComObject.h"
#include "framework/ComPtr.h"

namespace capture {
namespace {

// Next, Skip and Reset over `count` items, for the enumerators below.
class Position {
public:
    explicit Position(ULONG count, ULONG at = 0) : m_count(count), m_at(at) {}

    ULONG At() const { return m_at; }
    ULONG Left() const { return m_count - m_at; }
    void Advance(ULONG by) { m_at += by < Left() ? by : Left(); }
    void Reset() { m_at = 0; }

private:
    ULONG m_count;
    ULONG m_at;
};

template <class Item>
HRESULT CheckNext(ULONG count, Item** items, ULONG* fetched) {
    if (items == nullptr || (count > 1 && fetched == nullptr)) {
        return E_POINTER;
    }
    if (fetched != nullptr) {
        *fetched = 0;
    }
    return S_OK;
}

class PinEnumerator final : public CountedObject<IEnumPins> {
public:
    PinEnumerator(fw::ComPtr<IPin> pin, ULONG at) : CountedObject(IID_IEnumPins), m_pin(std::move(pin)), m_at(1, at) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) override {
        if (const HRESULT checked = CheckNext(count, pins, fetched); FAILED(checked)) {
            return checked;
        }
        ULONG given = 0;
        if (count > 0 && m_at.Left() > 0) {
            pins[0] = m_pin.Get();
            pins[0]->AddRef();
            given = 1;
            m_at.Advance(1);
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const bool all = count <= m_at.Left();
        m_at.Advance(count);
        return all ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_at.Reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumPins** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new (std::nothrow) PinEnumerator(fw::ComPtr<IPin>::Share(m_pin.Get()), m_at.At());
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    fw::ComPtr<IPin> m_pin;
    Position m_at;
};

class TypeEnumerator final : public CountedObject<IEnumMediaTypes> {
public:
    TypeEnumerator(std::shared_ptr<const std::vector<MediaType>> types, ULONG at)
        : CountedObject(IID_IEnumMediaTypes), m_types(std::move(types)), m_at(static_cast<ULONG>(m_types->size()), at) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override {
        if (const HRESULT checked = CheckNext(count, types, fetched); FAILED(checked)) {
            return checked;
        }
        ULONG given = 0;
        while (given < count && m_at.Left() > 0) {
            types[given] = NewMediaTypeCopy((*m_types)[m_at.At()].Get());
            if (types[given] == nullptr) {
                for (ULONG i = 0; i < given; ++i) {
                    DeleteMediaType(types[i]);
                }
                return E_OUTOFMEMORY;
            }
            ++given;
            m_at.Advance(1);
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const bool all = count <= m_at.Left();
        m_at.Advance(count);
        return all ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_at.Reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new (std::nothrow) TypeEnumerator(m_types, m_at.At());
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const std::vector<MediaType>> m_types;
    Position m_at;
};

}  // namespace

HRESULT EnumerateOnePin(IPin& pin, IEnumPins** pins) {
    if (pins == nullptr) {
        return E_POINTER;
    }
    *pins = new (std::nothrow) PinEnumerator(fw::ComPtr<IPin>::Share(&pin), 0);
    return *pins != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT EnumerateMediaTypes(std::shared_ptr<const std::vector<MediaType>> types, IEnumMediaTypes** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = new (std::nothrow) TypeEnumerator(std::move(types), 0);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace capture
