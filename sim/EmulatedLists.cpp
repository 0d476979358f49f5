#include "sim/EmulatedLists.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "device/portable/VendorApi.h"

namespace sim {
namespace {

// MFC's CPtrArray as it lies in memory; its sizes are INT_PTR.
struct PtrArray {
    void* vtable;
    void** data;
    std::intptr_t size;
    std::intptr_t maxSize;
    std::intptr_t growBy;
};

// MSVC's std::vector<void*>: the storage's first element, one past the last
// element, and one past the end of the storage.
struct Vector {
    void** first;
    void** last;
    void** end;
};

// A debug build's vector: its container proxy, which points back at the
// vector, before the three pointers.
struct ContainerProxy {
    void* container;
    void* firstIterator;
};
struct DebugVector {
    ContainerProxy* proxy;
    Vector vector;
};

static_assert(sizeof(HandleList) <= sizeof(HandleListBuffer) &&
              sizeof(PtrArray) <= sizeof(HandleListBuffer) &&
              sizeof(DebugVector) <= sizeof(HandleListBuffer));

// Where garbage points: the first 64 KiB of an address space are never mapped.
void** const kNowhere = reinterpret_cast<void**>(std::uintptr_t{0x1000});

void** NewStorage(std::size_t count) {
    return new (std::nothrow) void*[count]();
}

// MFC's SetSize, as far as appending needs it: storage of exactly the size
// at first, then grown by a step of at least 4 and at most 1024.
bool GrowPtrArray(PtrArray& array, std::intptr_t newSize) {
    if (array.data == nullptr) {
        const std::intptr_t allocated = std::max(newSize, array.growBy);
        void** data = NewStorage(static_cast<std::size_t>(allocated));
        if (data == nullptr) {
            return false;
        }
        array.data = data;
        array.maxSize = allocated;
    } else if (newSize > array.maxSize) {
        const std::intptr_t step =
            array.growBy > 0 ? array.growBy
                             : std::min<std::intptr_t>(1024, std::max<std::intptr_t>(4, array.size / 8));
        const std::intptr_t allocated = std::max(newSize, array.maxSize + step);
        void** data = NewStorage(static_cast<std::size_t>(allocated));
        if (data == nullptr) {
            return false;
        }
        std::copy(array.data, array.data + array.size, data);
        delete[] array.data;
        array.data = data;
        array.maxSize = allocated;
    }
    array.size = newSize;
    return true;
}

// MSVC's push_back: the storage grows by half its size, at least to what is
// needed.
bool PushBack(Vector& vector, void* handle) {
    const std::size_t size = static_cast<std::size_t>(vector.last - vector.first);
    const std::size_t capacity = static_cast<std::size_t>(vector.end - vector.first);
    if (size == capacity) {
        const std::size_t grown = std::max(size + 1, capacity + capacity / 2);
        void** storage = NewStorage(grown);
        if (storage == nullptr) {
            return false;
        }
        std::copy(vector.first, vector.last, storage);
        delete[] vector.first;
        vector.first = storage;
        vector.last = storage + size;
        vector.end = storage + grown;
    }
    *vector.last++ = handle;
    return true;
}

bool AddToPlain(HandleList& list, std::span<void* const> handles) {
    for (void* handle : handles) {
        if (list.count >= kHandleListCapacity) {
            break;
        }
        list.handles[list.count++] = handle;
    }
    return true;
}

bool AddToPtrArray(PtrArray& array, std::span<void* const> handles) {
    for (void* handle : handles) {
        if (!GrowPtrArray(array, array.size + 1)) {
            return false;
        }
        array.data[array.size - 1] = handle;
    }
    return true;
}

bool AddToVector(Vector& vector, std::span<void* const> handles) {
    for (void* handle : handles) {
        if (!PushBack(vector, handle)) {
            return false;
        }
    }
    return true;
}

// A debug build constructs the proxy with the vector; handed a zero-filled
// one, the emulation makes it on the first use.
bool AddToDebugVector(DebugVector& debug, std::span<void* const> handles) {
    if (debug.proxy == nullptr) {
        debug.proxy = new (std::nothrow) ContainerProxy{&debug, nullptr};
        if (debug.proxy == nullptr) {
            return false;
        }
    }
    return AddToVector(debug.vector, handles);
}

std::vector<void*> TakeFromVector(Vector& vector) {
    std::vector<void*> handles(vector.first, vector.last);
    delete[] vector.first;
    vector = {};
    return handles;
}

}  // namespace

std::size_t RoomIn(const void* list, ListFill fill) {
    if (list == nullptr) {
        return 0;
    }
    if (fill != ListFill::Plain) {
        return SIZE_MAX;
    }
    const auto* plain = static_cast<const HandleList*>(list);
    return kHandleListCapacity - std::min<std::uint32_t>(plain->count, kHandleListCapacity);
}

bool AddHandles(void* list, ListFill fill, std::span<void* const> handles) {
    if (list == nullptr || handles.empty()) {
        return true;
    }
    switch (fill) {
        case ListFill::Plain:
            return AddToPlain(*static_cast<HandleList*>(list), handles);
        case ListFill::PtrArray:
            return AddToPtrArray(*static_cast<PtrArray*>(list), handles);
        case ListFill::Vector:
            return AddToVector(*static_cast<Vector*>(list), handles);
        case ListFill::DebugVector:
            return AddToDebugVector(*static_cast<DebugVector*>(list), handles);
        case ListFill::Garbage:
            *static_cast<PtrArray*>(list) = {nullptr, kNowhere, 1, 1, 0};
            return true;
        case ListFill::InsideList: {
            // One element, stored in the list's own first word: the vector's
            // first pointer, which is the list's address.
            void** const self = static_cast<void**>(list);
            *static_cast<Vector*>(list) = {self, self + 1, self + 1};
            return true;
        }
    }
    return false;
}

std::vector<void*> TakeHandles(void* list, ListFill fill) {
    std::vector<void*> handles;
    if (list == nullptr) {
        return handles;
    }
    switch (fill) {
        case ListFill::Plain: {
            auto& plain = *static_cast<HandleList*>(list);
            const std::uint32_t count = std::min<std::uint32_t>(plain.count, kHandleListCapacity);
            handles.assign(plain.handles, plain.handles + count);
            std::fill(plain.handles, plain.handles + count, nullptr);
            plain.count = 0;
            break;
        }
        case ListFill::PtrArray: {
            auto& array = *static_cast<PtrArray*>(list);
            handles.assign(array.data, array.data + array.size);
            delete[] array.data;
            array = {};
            break;
        }
        case ListFill::Vector:
            handles = TakeFromVector(*static_cast<Vector*>(list));
            break;
        case ListFill::DebugVector: {
            auto& debug = *static_cast<DebugVector*>(list);
            handles = TakeFromVector(debug.vector);
            delete debug.proxy;
            debug.proxy = nullptr;
            break;
        }
        case ListFill::Garbage:
            *static_cast<PtrArray*>(list) = {};
            break;
        case ListFill::InsideList:
            *static_cast<Vector*>(list) = {};
            break;
    }
    return handles;
}

}  // namespace sim
