// A SCSI library of the vendor's name that lacks Scsi_I2CM_Write: what the
// program meets with another version of the library, or another library of
// the same name. It finds no device.
#include "device/portable/VendorApi.h"

extern "C" {

void GetBridgeCDROMHandle(HandleList* list) {
    if (list != nullptr) {
        list->count = 0;
    }
}

int Scsi_I2CM_Read(void*, uint8_t, uint8_t, uint32_t, uint16_t, uint8_t*) {
    return -1;
}

}  // extern "C"
