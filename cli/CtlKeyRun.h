// qrt48ctl key and fit: a picture checked against a chroma key range, and a
// range fitted to a picture (CtlKeyRun.cpp), with the two device steps they
// share with get chroma and set chroma (CtlRun.cpp).
#pragma once

#include "cli/portable/CtlArguments.h"
#include "cli/portable/CtlHelp.h"

namespace cli {

ExitCode RunKey(const Command& command);
ExitCode RunFit(const Command& command);

// The device's chroma key range, read as get chroma reads it.
ExitCode ReadDeviceRange(settings::ChromaKeyBounds& range);
// A range written as set chroma writes it: the firmware gate, then the write.
ExitCode WriteDeviceRange(const settings::ChromaKeyBounds& range);

}  // namespace cli
