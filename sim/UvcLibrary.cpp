// Stand-in for the bridge's UVC (video class) I2C library, P2pdUVCCommon.dll.
// The exports are named by P2pdUVCCommon.def, or in the other builds by the
// .def files sim/StandInNames.cmake writes, under other names and prefixes.
#include <windows.h>
#include <objbase.h>

#include <cwchar>

#include "device/portable/UsbIdentity.h"
#include "device/portable/VendorApi.h"
#include "sim/StandInExports.h"
#include "sim/VendorEmulation.h"

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameWideText(const wchar_t* given, const wchar_t* expected) {
    return given != nullptr && std::wcscmp(given, expected) == 0;
}

bool SameIdText(const char* given, const char* expected) {
    if (given == nullptr) {
        return false;
    }
    for (; *expected != '\0'; ++given, ++expected) {
        if (UpperAscii(*given) != UpperAscii(*expected)) {
            return false;
        }
    }
    return *given == '\0';
}

// A real video-class library enumerates through COM and finds nothing on a
// thread that has not initialised it. A thread that only borrows the
// process's implicit multithreaded apartment has not initialised COM itself.
// https://learn.microsoft.com/windows/win32/api/combaseapi/nf-combaseapi-cogetapartmenttype
bool ComInitialisedOnThisThread() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(::CoGetApartmentType(&type, &qualifier))) {
        return false;
    }
    return !(type == APTTYPE_MTA && qualifier == APTTYPEQUALIFIER_IMPLICIT_MTA);
}

sim::TransferReply Transfer(sim::Operation direction, void* handle, uint8_t slave, uint8_t third,
                            uint32_t index, uint16_t length, uint8_t* buffer) {
    return sim::TransferBlock({sim::Transport::Uvc, direction, handle, slave, third, index, length, buffer});
}

}  // namespace

extern "C" {

void QRT48_SIM_CALL GetBridgeUVCHandle(void* list, const char* vendorId, const char* productId) {
    const bool visible = SameIdText(vendorId, device::kUvcVendorIdText) &&
                         SameIdText(productId, device::kUvcProductIdText) && ComInitialisedOnThisThread();
    sim::EnumerateDevices(sim::Transport::Uvc, list, visible);
}

// The search of a build whose C++ name declares the IDs wchar_t: exported
// only by such builds. It sees the device only when given the IDs as UTF-16
// texts, exactly as the program's contract spells them.
void QRT48_SIM_CALL GetBridgeUVCHandleWide(void* list, const wchar_t* vendorId, const wchar_t* productId) {
    const bool visible =
        SameWideText(vendorId, L"3E1F") && SameWideText(productId, L"6c2b") && ComInitialisedOnThisThread();
    sim::EnumerateDevices(sim::Transport::Uvc, list, visible);
}

void QRT48_SIM_CALL CloseBridgeUVCHandle(void* list) {
    sim::CloseUvcHandles(list);
}

int QRT48_SIM_CALL UVC_I2CM_Read(void* handle, uint8_t slave, uint8_t third, uint32_t index, uint16_t length,
                                 uint8_t* buffer) {
    return static_cast<int>(
        Transfer(sim::Operation::Read, handle, slave, third, index, length, buffer).value);
}

int QRT48_SIM_CALL UVC_I2CM_Write(void* handle, uint8_t slave, uint8_t third, uint32_t index, uint16_t length,
                                  uint8_t* buffer) {
    return static_cast<int>(
        Transfer(sim::Operation::Write, handle, slave, third, index, length, buffer).value);
}

// The transfers of a build whose C++ names declare a 64-bit result, exported
// only by it (bin/shapes/).
int64_t QRT48_SIM_CALL UVC_I2CM_Read64(void* handle, uint8_t slave, uint8_t third, uint32_t index,
                                       uint16_t length, uint8_t* buffer) {
    return Transfer(sim::Operation::Read, handle, slave, third, index, length, buffer).value;
}

int64_t QRT48_SIM_CALL UVC_I2CM_Write64(void* handle, uint8_t slave, uint8_t third, uint32_t index,
                                        uint16_t length, uint8_t* buffer) {
    return Transfer(sim::Operation::Write, handle, slave, third, index, length, buffer).value;
}

}  // extern "C"

// The exports must keep the shapes the program calls them through.
static_assert(sim::SameShape(&GetBridgeUVCHandle, UvcSearchFn{}));
static_assert(sim::SameShape(&GetBridgeUVCHandleWide, UvcSearchWideFn{}));
static_assert(sim::SameShape(&CloseBridgeUVCHandle, UvcCloseFn{}));
static_assert(sim::SameShape(&UVC_I2CM_Read, I2CTransferFn{}));
static_assert(sim::SameShape(&UVC_I2CM_Write, I2CTransferFn{}));
static_assert(sim::SameShape(&UVC_I2CM_Read64, I2CTransfer64Fn{}));
static_assert(sim::SameShape(&UVC_I2CM_Write64, I2CTransfer64Fn{}));
