// The owners of the system's handles with the system's own calls behind them:
// what each gives back, and when, also after a move; the rules of a move
// itself are the template's (tests/pure/UniqueHandleTest.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "framework/Gdi.h"
#include "framework/KernelHandle.h"
#include "framework/LockedMemory.h"

namespace {

bool HandleExists(HANDLE handle) {
    DWORD flags = 0;
    return ::GetHandleInformation(handle, &flags) != FALSE;
}

TEST(Owners, AKernelHandleIsClosedByTheAssignmentOverItAndCloseSucceedsWhenNothingIsHeld) {
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    fw::KernelHandle owner(event);
    fw::KernelHandle taken(std::move(owner));
    EXPECT_FALSE(owner.IsOpen());
    EXPECT_TRUE(owner.Close());  // nothing held, nothing failed
    ASSERT_TRUE(HandleExists(event));

    taken = fw::KernelHandle(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(HandleExists(event));
    EXPECT_FALSE(taken.IsOpen());
    EXPECT_TRUE(taken.Close());

    fw::KernelHandle closed(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(closed.IsOpen());
    EXPECT_TRUE(closed.Close());
    EXPECT_EQ(closed.Get(), nullptr);
}

// The memory DC assigned over another frees that one's DC and bitmap at
// once; a bitmap the caller keeps leaves its DC and stays, free to be
// selected into the next.
TEST(Owners, AMemoryDCFreesWhatItOwnsAndLetsAKeptBitmapGo) {
    const fw::CClientDC screen(nullptr);
    const HDC target = screen.GetSafeHdc();
    ASSERT_NE(target, nullptr);
    const fw::GdiObject<HBITMAP> kept(::CreateCompatibleBitmap(target, 8, 8));
    ASSERT_NE(kept.Get(), nullptr);

    fw::MemoryDC own(target, 8, 8);
    const HDC ownDc = own.GetSafeHdc();
    ASSERT_NE(ownDc, nullptr);
    const HGDIOBJ ownBitmap = ::GetCurrentObject(ownDc, OBJ_BITMAP);
    ASSERT_EQ(::GetObjectType(ownBitmap), static_cast<DWORD>(OBJ_BITMAP));

    fw::MemoryDC onKept(target, kept.Get(), 8, 8);
    const HDC keptDc = onKept.GetSafeHdc();
    ASSERT_NE(keptDc, nullptr);
    own = std::move(onKept);
    EXPECT_EQ(::GetObjectType(ownDc), 0u);
    EXPECT_EQ(::GetObjectType(ownBitmap), 0u);
    EXPECT_EQ(own.GetSafeHdc(), keptDc);
    EXPECT_EQ(onKept.GetSafeHdc(), nullptr);

    const auto end = [](fw::MemoryDC taken) { EXPECT_NE(taken.GetSafeHdc(), nullptr); };
    end(std::move(own));  // the owner moved into the call ends with it
    EXPECT_EQ(::GetObjectType(keptDc), 0u);
    ASSERT_EQ(::GetObjectType(kept.Get()), static_cast<DWORD>(OBJ_BITMAP));
    const fw::MemoryDC next(target, kept.Get(), 8, 8);
    EXPECT_EQ(::GetCurrentObject(next.GetSafeHdc(), OBJ_BITMAP), kept.Get());
}

TEST(Owners, ALockMovesWithItsMemoryAndIsUndoneOnce) {
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    {
        fw::LockedMemory locked(block);
        const fw::LockedMemory taken(std::move(locked));
        EXPECT_EQ(locked.Data(), nullptr);
        EXPECT_EQ(locked.Size(), 0u);
        EXPECT_NE(taken.Data(), nullptr);
        EXPECT_GE(taken.Size(), 16u);
        EXPECT_EQ(::GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
    }
    EXPECT_EQ(::GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    ::GlobalFree(block);
}

}  // namespace
