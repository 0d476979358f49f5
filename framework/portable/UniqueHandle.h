// The one owner of a handle: whatever the system hands out and wants back
// through one call (CloseHandle, FreeLibrary, DeleteObject, ...). Each owner
// of the program is this template with its handle type and its close call,
// or a thin type over it that adds its own names. It needs no Windows header,
// so that it is the same code natively and in the program.
//
//     using ModuleHandle = UniqueHandle<HMODULE, &::FreeLibrary>;
//
// The handle is closed exactly once: when the owner ends, is reset, or is
// assigned another owner's handle; never when it was moved away or detached,
// and never for a value that holds nothing. Movable, never copyable.
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

namespace fw {

// What a kind of handle holds when it owns nothing. `Empty()` is the value of
// an owner that holds nothing (made so, moved from, reset, detached);
// `Matches(h)` is true for it and for every other value that a failed call
// gives back, none of which is ever closed.
template <typename Invalid, typename T>
concept InvalidValues = requires(const T& handle) {
    { Invalid::Empty() } -> std::convertible_to<T>;
    { Invalid::Matches(handle) } -> std::convertible_to<bool>;
};

// Most handles hold nothing when null (or zero, or false).
template <typename T>
struct NullHandle {
    static constexpr T Empty() noexcept { return T{}; }
    static constexpr bool Matches(const T& handle) noexcept { return handle == T{}; }
};

// `T` is any value the close call takes: a pointer, a number, or a small
// struct for a handle that is given back with more than itself (a window's DC
// with its window). `Close` is the function that gives it back; what it
// returns is not looked at. A close call that may fail and whose failure
// matters (a written file's) belongs to a thin type: Detach, then close.
template <typename T, auto Close, typename Invalid = NullHandle<T>>
requires InvalidValues<Invalid, T> && std::invocable<decltype(Close), T> &&
    std::is_nothrow_copy_constructible_v<T>
class UniqueHandle {
public:
    UniqueHandle() noexcept = default;
    explicit UniqueHandle(T handle) noexcept : m_handle(std::move(handle)) {}
    ~UniqueHandle() { Reset(); }

    // Taking an owner's handle empties it. On assignment the handle held
    // before is closed at once; an owner moved onto itself keeps its handle.
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Detach()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        Reset(other.Detach());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    T Get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return !Invalid::Matches(m_handle); }

    // Closes the handle held (if any) and holds `handle` instead: the owner
    // takes it over. The old handle leaves the owner before it is closed, so
    // that the owner never holds a closed handle.
    void Reset(T handle = Invalid::Empty()) noexcept {
        const T old = std::exchange(m_handle, std::move(handle));
        if (!Invalid::Matches(old)) {
            Close(old);
        }
    }

    // Gives the handle up unclosed: the caller owns it now.
    [[nodiscard]] T Detach() noexcept { return std::exchange(m_handle, Invalid::Empty()); }

    // For a call that hands out a new handle through a T* argument: the one
    // held before is closed first, and what the call writes is owned.
    T* Put() noexcept {
        Reset();
        return &m_handle;
    }

private:
    T m_handle = Invalid::Empty();
};

}  // namespace fw
