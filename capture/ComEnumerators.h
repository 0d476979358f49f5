// The two enumerators a DirectShow filter hands out: of its pins (here one)
// and of a pin's media types. Each is a new object with one reference for
// the caller, as IBaseFilter::EnumPins and IPin::EnumMediaTypes give them.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <memory>
#include <vector>

#include "capture/MediaType.h"

namespace capture {

// Of `pin` alone, which it holds (and so the filter the pin counts on).
HRESULT EnumerateOnePin(IPin& pin, IEnumPins** pins);

// Of copies of `types`, which it shares with its clones.
HRESULT EnumerateMediaTypes(std::shared_ptr<const std::vector<MediaType>> types, IEnumMediaTypes** out);

}  // namespace capture
