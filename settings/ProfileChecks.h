// Checking a JSON document against the settings file's shape, value by value,
// with complaints that name the value and the line to look at.
#pragma once

#include "settings/JsonWithLines.h"
#include "settings/Profile.h"

namespace settings {

// The profile the document holds, or the first fault in it: in the order
// format version, the top object's keys, firmware, chroma, button, background.
ProfileReadResult CheckProfileDocument(const JsonWithLines& document);

}  // namespace settings
