// Stand-in for the bridge's SCSI (CD-ROM class) I2C library, P2pdSCSICommon.dll.
// The exports are named by P2pdSCSICommon.def, or in the other builds by the
// .def files sim/StandInNames.cmake writes, under other names and prefixes.
#include "device/portable/VendorApi.h"
#include "sim/StandInExports.h"
#include "sim/VendorEmulation.h"

namespace {

sim::TransferReply Transfer(sim::Operation direction, void* handle, uint8_t slave, uint8_t third,
                            uint32_t index, uint16_t length, uint8_t* buffer) {
    return sim::TransferBlock({sim::Transport::Scsi, direction, handle, slave, third, index, length, buffer});
}

}  // namespace

extern "C" {

void QRT48_SIM_CALL GetBridgeCDROMHandle(void* list) {
    sim::EnumerateDevices(sim::Transport::Scsi, list, true);
}

int QRT48_SIM_CALL Scsi_I2CM_Read(void* handle, uint8_t slave, uint8_t third, uint32_t index, uint16_t length,
                                  uint8_t* buffer) {
    return static_cast<int>(
        Transfer(sim::Operation::Read, handle, slave, third, index, length, buffer).value);
}

int QRT48_SIM_CALL Scsi_I2CM_Write(void* handle, uint8_t slave, uint8_t third, uint32_t index,
                                   uint16_t length, uint8_t* buffer) {
    return static_cast<int>(
        Transfer(sim::Operation::Write, handle, slave, third, index, length, buffer).value);
}

// The transfers of builds whose C++ names declare another return type,
// exported only by those (bin/shapes/): a 64-bit result, whole ...
int64_t QRT48_SIM_CALL Scsi_I2CM_Read64(void* handle, uint8_t slave, uint8_t third, uint32_t index,
                                        uint16_t length, uint8_t* buffer) {
    return Transfer(sim::Operation::Read, handle, slave, third, index, length, buffer).value;
}

int64_t QRT48_SIM_CALL Scsi_I2CM_Write64(void* handle, uint8_t slave, uint8_t third, uint32_t index,
                                         uint16_t length, uint8_t* buffer) {
    return Transfer(sim::Operation::Write, handle, slave, third, index, length, buffer).value;
}

// ... and a bool: whether the device took the transfer.
bool QRT48_SIM_CALL Scsi_I2CM_ReadBool(void* handle, uint8_t slave, uint8_t third, uint32_t index,
                                       uint16_t length, uint8_t* buffer) {
    return Transfer(sim::Operation::Read, handle, slave, third, index, length, buffer).done;
}

bool QRT48_SIM_CALL Scsi_I2CM_WriteBool(void* handle, uint8_t slave, uint8_t third, uint32_t index,
                                        uint16_t length, uint8_t* buffer) {
    return Transfer(sim::Operation::Write, handle, slave, third, index, length, buffer).done;
}

// Data, not code: what a build that exports a variable under a list
// function's name offers (bin/shapes/data-export).
uint32_t StandInData[4] = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};

}  // extern "C"

// The exports must keep the shapes the program calls them through (a bool
// transfer's is the contract's, of which the program reads the low byte).
static_assert(sim::SameShape(&GetBridgeCDROMHandle, ScsiSearchFn{}));
static_assert(sim::SameShape(&Scsi_I2CM_Read, I2CTransferFn{}));
static_assert(sim::SameShape(&Scsi_I2CM_Write, I2CTransferFn{}));
static_assert(sim::SameShape(&Scsi_I2CM_Read64, I2CTransfer64Fn{}));
static_assert(sim::SameShape(&Scsi_I2CM_Write64, I2CTransfer64Fn{}));
