// Files handed over as a list: dropped on a window (WM_DROPFILES) or copied
// to the clipboard (CF_HDROP).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "framework/portable/UniqueHandle.h"

namespace fw {

// The paths of the list, in its order; none for a null handle, or for a block
// whose list does not end within it (its offset beyond it, no second NUL
// after the last name), which is read no further.
std::vector<std::wstring> FilesOf(HDROP drop);

// A drop's list, given back to the system with DragFinish at scope end. (The
// clipboard's list belongs to the clipboard and is never finished.)
using DropHandle = UniqueHandle<HDROP, &::DragFinish>;

}  // namespace fw
