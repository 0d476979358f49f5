// This process's memory as the handle-list reading sees it
// (device/portable/HandleListLayout.h): a range is readable when VirtualQuery
// finds it committed, with an access that allows reading and no guard page;
// only then is a pointer there copied out.
#pragma once

#include "device/portable/HandleListLayout.h"

namespace device {

class ProcessMemory final : public AddressSpace {
public:
    bool IsReadable(std::uint64_t address, std::uint64_t size) const override;
    std::uint64_t ReadPointer(std::uint64_t address, unsigned width) const override;
};

}  // namespace device
