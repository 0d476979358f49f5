// The benchmark's parts, each measuring its figures into the report.
#pragma once

#include "BenchReport.h"

class Main_page;

namespace bench {

// Each session kind against the emulated device, with the real waits.
void BenchSessions(Report& report);
// The chroma key page's raw-input handler for events that are not a pick.
void BenchRawInput(Report& report, Main_page& window);
// Start-up time and peak working set against a minimal dialog program; the
// program file's size. `windowCreationMs`: how long creating the main window
// took in this process, shown beside the start-up figure.
void BenchStartup(Report& report, double windowCreationMs);
// A full repaint of the chroma key page.
void BenchPaint(Report& report, Main_page& window);

}  // namespace bench
