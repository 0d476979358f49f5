// A file handle (CreateFileW's) is a kernel handle like any other.
#pragma once

#include "framework/KernelHandle.h"

namespace fw {

using FileHandle = KernelHandle;

}  // namespace fw
