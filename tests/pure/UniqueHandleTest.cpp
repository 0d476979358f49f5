#include "framework/portable/UniqueHandle.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "tests/NamedCase.h"

namespace {

// A handle as a number, with two values that hold nothing, as a kernel
// handle has null and INVALID_HANDLE_VALUE.
constexpr int kNone = 0;
constexpr int kFailed = -1;

std::vector<int> g_closed;  // every handle closed, in order

void CloseNumber(int handle) {
    g_closed.push_back(handle);
}

struct NoNumber {
    static constexpr int Empty() noexcept { return kNone; }
    static constexpr bool Matches(int handle) noexcept { return handle == kNone || handle == kFailed; }
};

using Owner = fw::UniqueHandle<int, &CloseNumber, NoNumber>;

static_assert(!std::is_copy_constructible_v<Owner> && !std::is_copy_assignable_v<Owner>);
static_assert(std::is_nothrow_move_constructible_v<Owner> && std::is_nothrow_move_assignable_v<Owner>);
static_assert(!std::is_convertible_v<int, Owner>, "taking a handle over is never implicit");

class UniqueHandleTest : public ::testing::Test {
protected:
    void SetUp() override { g_closed.clear(); }
};

// Each way an owner's life can go, and every handle closed by its end, in
// the order closed: each exactly once, none that was given up or held nothing.
struct Path : named_cases::NamedCase {
    void (*run)();
    std::vector<int> closed;
};

const Path kPaths[] = {
    {"ScopeEnd", [] { const Owner owner(7); }, {7}},
    {"Reset",
     [] {
         Owner owner(7);
         owner.Reset();
         owner.Reset();
     },
     {7}},
    {"ResetToAnother",
     [] {
         Owner owner(7);
         owner.Reset(8);
     },
     {7, 8}},
    {"MoveConstruct",
     [] {
         Owner from(7);
         const Owner to(std::move(from));
     },
     {7}},
    {"MoveAssignOverAHeldHandle",
     [] {
         Owner to(7);
         Owner from(8);
         to = std::move(from);
     },
     {7, 8}},
    {"MoveAssignOverAnEmptyOwner",
     [] {
         Owner to;
         Owner from(8);
         to = std::move(from);
     },
     {8}},
    {"MoveAssignAnEmptyOwnerOverAHeldHandle",
     [] {
         Owner to(7);
         Owner from;
         to = std::move(from);
     },
     {7}},
    {"SelfMove",
     [] {
         Owner owner(7);
         Owner& same = owner;
         owner = std::move(same);
         EXPECT_EQ(owner.Get(), 7);
         EXPECT_TRUE(g_closed.empty());
     },
     {7}},
    {"MovedFromOwnerReused",
     [] {
         Owner from(7);
         const Owner to(std::move(from));
         from.Reset(8);
     },
     {7, 8}},
    {"Detach",
     [] {
         Owner owner(7);
         const int handle = owner.Detach();
         EXPECT_EQ(handle, 7);
     },
     {}},
    {"PutOverAHeldHandle",
     [] {
         Owner owner(7);
         *owner.Put() = 8;
     },
     {7, 8}},
    {"PutAndTheCallFails",
     [] {
         Owner owner(7);
         *owner.Put() = kFailed;
     },
     {7}},
    {"EveryValueThatHoldsNothing",
     [] {
         const Owner none(kNone);
         const Owner failed(kFailed);
         Owner reset(kFailed);
         reset.Reset(kNone);
         Owner to(kFailed);
         to = Owner(kFailed);
     },
     {}},
};

class UniqueHandlePath : public UniqueHandleTest, public ::testing::WithParamInterface<Path> {};

TEST_P(UniqueHandlePath, ClosesEachHandleOnce) {
    GetParam().run();
    EXPECT_EQ(g_closed, GetParam().closed);
}

INSTANTIATE_TEST_SUITE_P(UniqueHandle, UniqueHandlePath, ::testing::ValuesIn(kPaths),
                         named_cases::CaseName());

TEST_F(UniqueHandleTest, AnOwnerHandsOverOrClosesAtOnceAndIsEmptyAfter) {
    Owner to(7);
    Owner from(8);
    to = std::move(from);
    EXPECT_EQ(g_closed, std::vector<int>{7});  // at the assignment, not at scope end
    EXPECT_EQ(to.Get(), 8);
    EXPECT_EQ(from.Get(), kNone);
    EXPECT_FALSE(from);

    const Owner moved(std::move(to));
    EXPECT_EQ(moved.Get(), 8);
    EXPECT_EQ(to.Get(), kNone);

    to.Reset(9);
    to.Reset();
    EXPECT_EQ(g_closed, (std::vector<int>{7, 9}));
    EXPECT_EQ(to.Get(), kNone);
}

TEST_F(UniqueHandleTest, TellsWhetherItHoldsAHandle) {
    EXPECT_FALSE(Owner());
    EXPECT_EQ(Owner().Get(), kNone);
    EXPECT_FALSE(Owner(kFailed));
    EXPECT_EQ(Owner(kFailed).Get(), kFailed);  // kept as given, so the caller sees which failure
    EXPECT_TRUE(Owner(7));
}

TEST_F(UniqueHandleTest, DetachGivesTheHandleUpAndEmptiesTheOwner) {
    Owner owner(7);
    EXPECT_EQ(owner.Detach(), 7);
    EXPECT_EQ(owner.Get(), kNone);
    EXPECT_FALSE(owner);
    owner.Reset();
    EXPECT_TRUE(g_closed.empty());
}

TEST_F(UniqueHandleTest, PutClosesTheHeldHandleBeforeTheCallWrites) {
    Owner owner(7);
    int* out = owner.Put();
    EXPECT_EQ(g_closed, std::vector<int>{7});
    EXPECT_EQ(*out, kNone);  // a call that writes nothing leaves the owner empty
    *out = 8;
    EXPECT_EQ(owner.Get(), 8);
}

// The owner's handle leaves it before the close call runs, so a close that
// looks at its owner (as a callback may) never finds the closed handle there.
void CloseWatched(int handle);
using Watched = fw::UniqueHandle<int, &CloseWatched, NoNumber>;
const Watched* g_watched = nullptr;
std::vector<int> g_heldWhileClosing;
void CloseWatched(int handle) {
    g_closed.push_back(handle);
    g_heldWhileClosing.push_back(g_watched->Get());
}

TEST_F(UniqueHandleTest, TheOwnerNeverHoldsAHandleBeingClosed) {
    g_heldWhileClosing.clear();
    {
        Watched owner(7);
        g_watched = &owner;
        owner.Reset(8);
        owner.Reset();
    }
    g_watched = nullptr;
    EXPECT_EQ(g_closed, (std::vector<int>{7, 8}));
    EXPECT_EQ(g_heldWhileClosing, (std::vector<int>{8, kNone}));
}

// Without a type of its own for the values that hold nothing, null is the one.
std::vector<const int*> g_freed;
void FreePointer(const int* pointer) {
    g_freed.push_back(pointer);
}

TEST_F(UniqueHandleTest, ByDefaultNullHoldsNothing) {
    g_freed.clear();
    const int block = 0;
    {
        const fw::UniqueHandle<const int*, &FreePointer> none;
        const fw::UniqueHandle<const int*, &FreePointer> owner(&block);
        EXPECT_EQ(none.Get(), nullptr);
        EXPECT_FALSE(none);
        EXPECT_TRUE(owner);
    }
    EXPECT_EQ(g_freed, std::vector<const int*>{&block});
}

// A handle given back with more than itself, as a window's DC is with its
// window: both parts reach the close call, and one of them alone says
// whether anything is held.
struct WindowPart {
    int window;
    int dc;
};
std::vector<std::pair<int, int>> g_released;
void ReleasePart(WindowPart held) {
    g_released.emplace_back(held.window, held.dc);
}
struct NoPart {
    static WindowPart Empty() noexcept { return {}; }
    static bool Matches(const WindowPart& held) noexcept { return held.dc == 0; }
};

TEST_F(UniqueHandleTest, AHandleOfSeveralPartsIsClosedWithAllOfThem) {
    using PartOwner = fw::UniqueHandle<WindowPart, &ReleasePart, NoPart>;
    g_released.clear();
    {
        PartOwner first(WindowPart{1, 10});
        const PartOwner noDc(WindowPart{2, 0});
        PartOwner second(WindowPart{3, 30});
        first = std::move(second);
        EXPECT_EQ(second.Get().window, 0);
        EXPECT_EQ(second.Get().dc, 0);
    }
    EXPECT_EQ(g_released, (std::vector<std::pair<int, int>>{{1, 10}, {3, 30}}));
}

}  // namespace
