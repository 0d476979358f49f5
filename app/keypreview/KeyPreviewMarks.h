// The key preview's marks on its picture as the fit takes them, and the
// sentence that says what a fit made of them keys.
#pragma once

#include <string>

#include "app/keypreview/KeyPictureControl.h"
#include "settings/key/KeyMarkFit.h"

namespace app {

settings::SampleMarks MarksOf(const KeyPictureControl& picture);

// "Fitted to 4368 pixels: Bottom 148 89 69, Top 165 100 79. The chroma key
// page's Set sends it." With a subject, the shares of both and, when no box
// separates them, that too.
std::wstring FitNote(const settings::MarkedKeyFit& fit);

}  // namespace app
