#include "capture/ComEnumerators.h"

#include <new>

#include "capture/ComObject.h"
#include "framework/ComPtr.h"

namespace capture {
namespace {

// Where an enumerator of `count` items stands, with Skip and Reset over them,
// the same for both kinds; each kind's Next and Clone are its own.
template <class Interface>
class Enumerator : public CountedObject<Interface> {
public:
    Enumerator(const IID& id, ULONG count, ULONG at)
        : CountedObject<Interface>(id), m_count(count), m_at(at) {}

    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const bool all = count <= Left();
        Advance(count);
        return all ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_at = 0;
        return S_OK;
    }

protected:
    ULONG At() const { return m_at; }
    ULONG Left() const { return m_count - m_at; }
    void Advance(ULONG by) { m_at += by < Left() ? by : Left(); }

    template <class Item>
    static HRESULT CheckNext(ULONG count, Item** items, ULONG* fetched) {
        if (items == nullptr || (count > 1 && fetched == nullptr)) {
            return E_POINTER;
        }
        if (fetched != nullptr) {
            *fetched = 0;
        }
        return S_OK;
    }

private:
    ULONG m_count;
    ULONG m_at;
};

class PinEnumerator final : public Enumerator<IEnumPins> {
public:
    PinEnumerator(fw::ComPtr<IPin> pin, ULONG at) : Enumerator(IID_IEnumPins, 1, at), m_pin(std::move(pin)) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) override {
        if (const HRESULT checked = CheckNext(count, pins, fetched); FAILED(checked)) {
            return checked;
        }
        ULONG given = 0;
        if (count > 0 && Left() > 0) {
            pins[0] = m_pin.Get();
            pins[0]->AddRef();
            given = 1;
            Advance(1);
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumPins** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new (std::nothrow) PinEnumerator(fw::ComPtr<IPin>::Share(m_pin.Get()), At());
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    fw::ComPtr<IPin> m_pin;
};

class TypeEnumerator final : public Enumerator<IEnumMediaTypes> {
public:
    TypeEnumerator(std::shared_ptr<const std::vector<MediaType>> types, ULONG at)
        : Enumerator(IID_IEnumMediaTypes, static_cast<ULONG>(types->size()), at), m_types(std::move(types)) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override {
        if (const HRESULT checked = CheckNext(count, types, fetched); FAILED(checked)) {
            return checked;
        }
        ULONG given = 0;
        while (given < count && Left() > 0) {
            types[given] = NewMediaTypeCopy((*m_types)[At()].Get());
            if (types[given] == nullptr) {
                for (ULONG i = 0; i < given; ++i) {
                    DeleteMediaType(types[i]);
                }
                return E_OUTOFMEMORY;
            }
            ++given;
            Advance(1);
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new (std::nothrow) TypeEnumerator(m_types, At());
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const std::vector<MediaType>> m_types;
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
