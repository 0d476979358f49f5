// Stand-in for the bridge's SCSI (CD-ROM class) I2C library, P2pdSCSICommon.dll.
// The exports are named by P2pdSCSICommon.def, or in the other builds by the
// .def files sim/StandInNames.cmake writes, under other names and prefixes.
#include "device/VendorApi.h"
#include "sim/StandInExports.h"
#include "sim/VendorEmulation.h"

namespace {

int Transfer(sim::Operation direction, void* handle, uint8_t slave, uint8_t third, uint32_t index,
             uint16_t length, uint8_t* buffer) {
    return sim::TransferBlock({sim::Transport::Scsi, direction, handle, slave, third, index, length, buffer});
}

}  // namespace

extern "C" {

void QRT48_SIM_CALL GetBridgeCDROMHandle(void* list) {
    sim::EnumerateDevices(sim::Transport::Scsi, list, true);
}

int QRT48_SIM_CALL Scsi_I2CM_Read(void* handle, uint8_t slave, uint8_t third, uint32_t index, uint16_t length,
                                  uint8_t* buffer) {
    return Transfer(sim::Operation::Read, handle, slave, third, index, length, buffer);
}

int QRT48_SIM_CALL Scsi_I2CM_Write(void* handle, uint8_t slave, uint8_t third, uint32_t index,
                                   uint16_t length, uint8_t* buffer) {
    return Transfer(sim::Operation::Write, handle, slave, third, index, length, buffer);
}

}  // extern "C"

// The exports must keep the shapes the program calls them through.
static_assert(sim::SameShape(&GetBridgeCDROMHandle, ScsiSearchFn{}));
static_assert(sim::SameShape(&Scsi_I2CM_Read, I2CTransferFn{}));
static_assert(sim::SameShape(&Scsi_I2CM_Write, I2CTransferFn{}));
