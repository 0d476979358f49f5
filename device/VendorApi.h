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
// sites. Returns 0 on success, non-zero on failure.
typedef int (*I2CTransferFn)(void* handle, uint8_t slave, uint8_t one, uint32_t index, uint16_t length,
                             uint8_t* buffer);

// SCSI (CD-ROM class) transport: fills the list with the devices it reaches.
typedef void (*GetBridgeCDROMHandleFn)(HandleList* list);

// UVC (video class) transport: fills the list with the devices whose vendor and
// product ID texts match. Needs COM initialised on the calling thread.
typedef void (*GetBridgeUVCHandleFn)(HandleList* list, const char* vendorId, const char* productId);
typedef void (*CloseBridgeUVCHandleFn)(HandleList* list);

#ifdef __cplusplus
}
#endif
