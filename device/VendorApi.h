// The call contract of the USB bridge's I2C libraries (P2pdSCSICommon.dll and
// P2pdUVCCommon.dll), as this program uses it. Plain C types only: nothing of
// C++ crosses the DLL boundary.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kHandleListCapacity = 16 };

// The library's list of opaque device handles. The caller hands over an empty
// list (count 0); the library fills at most kHandleListCapacity entries.
typedef struct HandleList {
    void* handles[kHandleListCapacity];
    uint32_t count;
} HandleList;

// Shape shared by the four transfer operations. `one` is always 1 at our call
// sites.
typedef int (*I2CTransferFn)(void* handle, uint8_t slave, uint8_t one, uint32_t index, uint16_t length,
                             uint8_t* buffer);

// What a transfer's returned integer means is not documented. Only a negative
// value is taken for a failure: negative error codes are the one convention
// that never means success, while 0, 1 (TRUE) and a byte count each mean
// success in some library. Taking anything else for a failure would disable
// the whole tool against a library that answers 1.
static inline int I2CTransferFailed(int status) {
    return status < 0;
}

// SCSI (CD-ROM class) transport: fills the list with the devices it reaches.
typedef void (*GetBridgeCDROMHandleFn)(HandleList* list);

// UVC (video class) transport: fills the list with the devices whose vendor and
// product ID texts match. Needs COM initialised on the calling thread.
typedef void (*GetBridgeUVCHandleFn)(HandleList* list, const char* vendorId, const char* productId);
typedef void (*CloseBridgeUVCHandleFn)(HandleList* list);

#ifdef __cplusplus
}
#endif
