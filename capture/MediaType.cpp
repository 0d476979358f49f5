/*
 * Copies and frees AM_MEDIA_TYPE values together with the two things they own, the task-memory
 * format block and the counted pUnk. The pair of functions for contents does the work; the pair
 * for whole blocks adds the outer allocation around it.
 */
#include "capture/MediaType.h"

#include <cstring>

#include "framework/TaskMemory.h"

namespace capture {

void FreeMediaTypeContents(AM_MEDIA_TYPE& type) {
    ::CoTaskMemFree(type.pbFormat);  // null is fine
    if (type.pUnk != nullptr) {
        type.pUnk->Release();
    }
    // Emptied so that a second call has nothing left to free.
    type = AM_MEDIA_TYPE{};
}

bool CopyMediaTypeContents(const AM_MEDIA_TYPE& from, AM_MEDIA_TYPE& to) {
    to = from;
    // The pointers just copied still belong to `from`; they are cleared at once, so a failed
    // allocation cannot leave `to` sharing them.
    to.pbFormat = nullptr;
    to.cbFormat = 0;
    to.pUnk = nullptr;
    if (from.cbFormat != 0 && from.pbFormat != nullptr) {
        to.pbFormat = static_cast<BYTE*>(::CoTaskMemAlloc(from.cbFormat));
        if (to.pbFormat == nullptr) {
            to = AM_MEDIA_TYPE{};
            return false;
        }
        std::memcpy(to.pbFormat, from.pbFormat, from.cbFormat);
        to.cbFormat = from.cbFormat;
    }
    if (from.pUnk != nullptr) {
        to.pUnk = from.pUnk;
        to.pUnk->AddRef();
    }
    return true;
}

AM_MEDIA_TYPE* NewMediaTypeCopy(const AM_MEDIA_TYPE& from) {
    fw::TaskMemory<AM_MEDIA_TYPE> type(static_cast<AM_MEDIA_TYPE*>(::CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE))));
    if (!type) {
        return nullptr;
    }
    *type.Get() = AM_MEDIA_TYPE{};
    return CopyMediaTypeContents(from, *type.Get()) ? type.Detach() : nullptr;
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
    if (type != nullptr) {
        FreeMediaTypeContents(*type);
        ::CoTaskMemFree(type);
    }
}

}  // namespace capture
