#include "capture/ComObject.h"

namespace capture {
namespace {

std::atomic<long> g_live{0};

}  // namespace

HRESULT AnswerQueryInterface(REFIID id, void** object, std::initializer_list<OfferedInterface> offered) {
    if (object == nullptr) {
        return E_POINTER;
    }
    for (const OfferedInterface& entry : offered) {
        if (entry.id == id || (id == IID_IUnknown && &entry == offered.begin())) {
            entry.object->AddRef();
            *object = entry.object;
            return S_OK;
        }
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

long LiveComObjects() {
    return g_live.load();
}

LiveCount::LiveCount() {
    ++g_live;
}

LiveCount::~LiveCount() {
    --g_live;
}

}  // namespace capture
