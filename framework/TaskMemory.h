// Memory that COM hands out with CoTaskMemAlloc (a moniker's display name, a
// media type's block), freed once with CoTaskMemFree.
#pragma once

#include <objbase.h>

#include "framework/portable/UniqueHandle.h"

namespace fw {

template <typename T>
using TaskMemory = UniqueHandle<T*, &::CoTaskMemFree>;

}  // namespace fw
