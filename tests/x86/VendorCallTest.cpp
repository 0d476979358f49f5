// Calls through the vendor-call thunk return with the stack pointer as it was,
// whether the callee is __cdecl or __stdcall, and deliver every argument and
// the result. The stack pointer is read in assembly right around the call, as
// the thunk's caller sees it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "device/VendorCall.h"
#include "tests/NamedCase.h"

namespace {

struct SeenCall {
    void* handle = nullptr;
    std::uint32_t slave = 0;
    std::uint32_t one = 0;
    std::uint32_t index = 0;
    std::uint32_t length = 0;
    std::uint8_t* buffer = nullptr;
    HandleList* list = nullptr;
    const char* vendorId = nullptr;
    const char* productId = nullptr;
};
SeenCall g_seen;

int Record(void* handle, std::uint8_t slave, std::uint8_t one, std::uint32_t index, std::uint16_t length,
           std::uint8_t* buffer) {
    g_seen = {handle, slave, one, index, length, buffer};
    for (std::uint16_t i = 0; i < length; ++i) {
        buffer[i] = static_cast<std::uint8_t>(index + i);
    }
    return static_cast<int>(index * 1000 + length);
}

extern "C" __attribute__((noinline, cdecl)) int CdeclTransfer(void* handle, std::uint8_t slave,
                                                              std::uint8_t one, std::uint32_t index,
                                                              std::uint16_t length, std::uint8_t* buffer) {
    return Record(handle, slave, one, index, length, buffer);
}

extern "C" __attribute__((noinline, stdcall)) int StdcallTransfer(void* handle, std::uint8_t slave,
                                                                  std::uint8_t one, std::uint32_t index,
                                                                  std::uint16_t length,
                                                                  std::uint8_t* buffer) {
    return Record(handle, slave, one, index, length, buffer);
}

extern "C" __attribute__((noinline, stdcall)) void StdcallEnumerate(HandleList* list) {
    g_seen.list = list;
    list->handles[0] = list;
    list->count = 1;
}

extern "C" __attribute__((noinline, stdcall)) void StdcallEnumerateUvc(HandleList* list, const char* vendorId,
                                                                       const char* productId) {
    g_seen = {};
    g_seen.list = list;
    g_seen.vendorId = vendorId;
    g_seen.productId = productId;
}

extern "C" __attribute__((noinline, cdecl)) void CdeclEnumerateUvc(HandleList* list, const char* vendorId,
                                                                   const char* productId) {
    StdcallEnumerateUvc(list, vendorId, productId);
}

// What the 64-bit transfers return, whole, in EDX:EAX.
std::int64_t g_result64 = 0;

extern "C" __attribute__((noinline, cdecl)) std::int64_t CdeclTransfer64(void* handle, std::uint8_t slave,
                                                                         std::uint8_t one,
                                                                         std::uint32_t index,
                                                                         std::uint16_t length,
                                                                         std::uint8_t* buffer) {
    Record(handle, slave, one, index, length, buffer);
    return g_result64;
}

extern "C" __attribute__((noinline, stdcall)) std::int64_t StdcallTransfer64(void* handle, std::uint8_t slave,
                                                                             std::uint8_t one,
                                                                             std::uint32_t index,
                                                                             std::uint16_t length,
                                                                             std::uint8_t* buffer) {
    Record(handle, slave, one, index, length, buffer);
    return g_result64;
}

// The thunk's symbol as the assembler sees it (Windows prefixes C names).
#ifdef _WIN32
#define QRT48_THUNK_SYMBOL "_qrt48_call_preserving_stack"
#else
#define QRT48_THUNK_SYMBOL "qrt48_call_preserving_stack"
#endif

struct MeasuredCall {
    std::uint32_t before;
    std::uint32_t after;
    int result;
};

// The thunk called from assembly, with the stack pointer read just before the
// arguments go on and just after they come off again.
MeasuredCall CallThroughThunk(const void* entry, const std::uint32_t* args, std::uint32_t count) {
    MeasuredCall call{};
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "pushl %[count]\n\t"
        "pushl %[args]\n\t"
        "pushl %[entry]\n\t"
        "call " QRT48_THUNK_SYMBOL
        "\n\t"
        "addl $12, %%esp\n\t"
        "movl %%esp, %%edi\n\t"
        : "=&S"(call.before), "=D"(call.after), "=a"(call.result)
        : [entry] "r"(entry), [args] "r"(args), [count] "r"(count)
        : "ecx", "edx", "memory", "cc");
    return call;
}

// What a plain caller that takes the callee for __cdecl does with six
// arguments: the measurement must see what goes wrong with a __stdcall callee.
MeasuredCall CallAsCdecl(const void* entry, const std::uint32_t* args) {
    MeasuredCall call{};
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "pushl 20(%[args])\n\t"
        "pushl 16(%[args])\n\t"
        "pushl 12(%[args])\n\t"
        "pushl 8(%[args])\n\t"
        "pushl 4(%[args])\n\t"
        "pushl (%[args])\n\t"
        "call *%[entry]\n\t"
        "addl $24, %%esp\n\t"
        "movl %%esp, %%edi\n\t"
        "movl %%esi, %%esp\n\t"  // put right what the misread did to this frame
        : "=&S"(call.before), "=D"(call.after), "=a"(call.result)
        : [entry] "b"(entry), [args] "c"(args)
        : "edx", "memory", "cc");
    return call;
}

std::uint32_t Word(const void* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

struct ConventionCase : named_cases::NamedCase {
    const void* entry;
};

class VendorCallThunk : public ::testing::TestWithParam<ConventionCase> {};

TEST_P(VendorCallThunk, KeepsTheStackAndPassesEveryArgumentManyTimes) {
    std::array<std::uint8_t, 6> buffer{};
    int handle = 0;
    for (std::uint32_t i = 0; i < 100000; ++i) {
        const std::uint32_t index = 0x10 + i % 7;
        const std::uint32_t length = 1 + i % 6;
        const std::uint32_t args[] = {Word(&handle), 0x94, 1, index, length, Word(buffer.data())};
        const MeasuredCall call = CallThroughThunk(GetParam().entry, args, 6);
        ASSERT_EQ(call.before, call.after) << "call " << i;
        ASSERT_EQ(call.result, static_cast<int>(index * 1000 + length));
        ASSERT_EQ(g_seen.handle, &handle);
        ASSERT_EQ(g_seen.slave, 0x94u);
        ASSERT_EQ(g_seen.one, 1u);
        ASSERT_EQ(g_seen.index, index);
        ASSERT_EQ(g_seen.length, length);
        ASSERT_EQ(g_seen.buffer, buffer.data());
        ASSERT_EQ(buffer[length - 1], static_cast<std::uint8_t>(index + length - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothConventions, VendorCallThunk,
    ::testing::Values(ConventionCase{"cdecl", reinterpret_cast<const void*>(&CdeclTransfer)},
                      ConventionCase{"stdcall", reinterpret_cast<const void*>(&StdcallTransfer)}),
    named_cases::CaseName());

TEST(VendorCallThunk, TheMeasurementSeesAStdcallCalleeMisreadAsCdecl) {
    std::array<std::uint8_t, 6> buffer{};
    const std::uint32_t args[] = {0, 0x94, 1, 0x11, 6, Word(buffer.data())};
    const MeasuredCall cdecl = CallAsCdecl(reinterpret_cast<const void*>(&CdeclTransfer), args);
    EXPECT_EQ(cdecl.before, cdecl.after);
    // The callee popped its 24 bytes of arguments and the caller popped them again.
    const MeasuredCall stdcall = CallAsCdecl(reinterpret_cast<const void*>(&StdcallTransfer), args);
    EXPECT_EQ(stdcall.after - stdcall.before, 24u);
}

// The typed calls the sessions make, with __stdcall exports taken for the
// __cdecl types the program declares.
TEST(VendorCallThunk, TypedCallsReachStdcallExports) {
    HandleList list{};
    device::CallVendor(reinterpret_cast<ScsiSearchFn>(&StdcallEnumerate), &list);
    EXPECT_EQ(g_seen.list, &list);
    EXPECT_EQ(list.count, 1u);

    const char vendor[] = "3E1F";
    const char product[] = "6c2b";
    for (const auto entry : {reinterpret_cast<UvcSearchFn>(&StdcallEnumerateUvc),
                             reinterpret_cast<UvcSearchFn>(&CdeclEnumerateUvc)}) {
        device::CallVendor(entry, &list, vendor, product);
        EXPECT_EQ(g_seen.list, &list);
        EXPECT_EQ(g_seen.vendorId, vendor);
        EXPECT_EQ(g_seen.productId, product);
    }

    std::array<std::uint8_t, 4> buffer{};
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(device::CallVendor(reinterpret_cast<I2CTransferFn>(&StdcallTransfer), &list, 0x94, 1, 0x15,
                                     4, buffer.data()),
                  0x15 * 1000 + 4);
    }
    EXPECT_EQ(buffer[3], 0x18);
}

// A transfer declared to return __int64 gives its result in EDX:EAX, and the
// thunk must hand both halves on: the upper one decides a value such as
// 0xFFFFFFFF00000000 (negative, its low half 0) or 0x80000000 (positive, its
// low half negative as an int).
TEST(VendorCallThunk, ASixtyFourBitResultComesBackWhole) {
    const struct {
        const char* name;
        I2CTransfer64Fn entry;
    } conventions[] = {
        {"cdecl", reinterpret_cast<I2CTransfer64Fn>(&CdeclTransfer64)},
        {"stdcall", reinterpret_cast<I2CTransfer64Fn>(&StdcallTransfer64)},
    };
    std::array<std::uint8_t, 3> buffer{};
    int handle = 0;
    for (const auto& convention : conventions) {
        SCOPED_TRACE(convention.name);
        for (const std::int64_t value :
             {static_cast<std::int64_t>(0xFFFFFFFF00000000u), std::int64_t{0x80000000}, std::int64_t{-4},
              std::int64_t{0x123456789ABCDEF0}}) {
            g_result64 = value;
            EXPECT_EQ(device::CallVendor(convention.entry, &handle, 0x94, 1, 0x06, 3, buffer.data()), value);
            EXPECT_EQ(g_seen.handle, &handle);
            EXPECT_EQ(g_seen.length, 3u);
        }
    }
}

}  // namespace
