// DirectShow's AM_MEDIA_TYPE owned: its format block and its pUnk are the
// holder's, freed once. Two owners, for the two ways a type is held: by value
// (a pin's connection type), which its users also point to, and as the
// CoTaskMemAlloc block that enumerators and IAMStreamConfig hand out.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <utility>

#include "framework/portable/UniqueHandle.h"

namespace capture {

// Frees what a type points to (not the structure itself) and leaves it empty.
void FreeMediaTypeContents(AM_MEDIA_TYPE& type);

// `to` becomes a deep copy of `from`; false, with `to` empty, when its format
// block cannot be allocated. `to` must hold nothing.
bool CopyMediaTypeContents(const AM_MEDIA_TYPE& from, AM_MEDIA_TYPE& to);

// A new CoTaskMemAlloc block holding a copy of `from`, as IEnumMediaTypes::Next
// hands one out; null when out of memory.
AM_MEDIA_TYPE* NewMediaTypeCopy(const AM_MEDIA_TYPE& from);

// Frees such a block with what it points to; null is fine.
void DeleteMediaType(AM_MEDIA_TYPE* type);

class MediaType {
public:
    MediaType() = default;
    ~MediaType() { FreeMediaTypeContents(m_type); }
    MediaType(MediaType&& other) noexcept : m_type(std::exchange(other.m_type, AM_MEDIA_TYPE{})) {}
    MediaType& operator=(MediaType&& other) noexcept {
        if (this != &other) {
            FreeMediaTypeContents(m_type);
            m_type = std::exchange(other.m_type, AM_MEDIA_TYPE{});
        }
        return *this;
    }
    MediaType(const MediaType&) = delete;
    MediaType& operator=(const MediaType&) = delete;

    // A copy of `from` in place of what was held; false when out of memory.
    bool Assign(const AM_MEDIA_TYPE& from) {
        FreeMediaTypeContents(m_type);
        return CopyMediaTypeContents(from, m_type);
    }
    void Reset() { FreeMediaTypeContents(m_type); }
    const AM_MEDIA_TYPE& Get() const { return m_type; }
    // For a call that fills a caller's AM_MEDIA_TYPE (IPin::ConnectionMediaType).
    AM_MEDIA_TYPE* Put() {
        FreeMediaTypeContents(m_type);
        return &m_type;
    }

private:
    AM_MEDIA_TYPE m_type{};
};

using MediaTypeBlock = fw::UniqueHandle<AM_MEDIA_TYPE*, &DeleteMediaType>;

}  // namespace capture
