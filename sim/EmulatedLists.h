// The handle list as the emulated libraries write and read it, in each layout
// a build of the vendor's libraries might use (sim::ListFill). The growable
// ones allocate their storage as that build's runtime would, from the heap of
// the library, and only closing a UVC list frees it: what a SCSI search
// allocates stays allocated, as with the vendor's own library.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "sim/SimState.h"

namespace sim {

// How many more handles the list can take: what is left of the plain list's
// capacity; for the growable ones, as many as any search finds.
std::size_t RoomIn(const void* list, ListFill fill);

// Appends `handles` to the list, laid out as `fill` says; garbage or a
// vector stored in the list instead for ListFill::Garbage and
// ListFill::InsideList. False when the storage could not be allocated (the
// list is then as it was).
bool AddHandles(void* list, ListFill fill, std::span<void* const> handles);

// The handles in the list, laid out as `fill` says; the list is emptied and
// its storage freed. Garbage and a vector stored in the list hold none.
std::vector<void*> TakeHandles(void* list, ListFill fill);

}  // namespace sim
