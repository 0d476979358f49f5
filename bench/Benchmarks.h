// The benchmark's parts, each measuring its figures into the report.
#pragma once

#include "BenchReport.h"

class Main_page;

namespace bench {

// Each session kind against the emulated device, with the real waits.
void BenchSessions(Report& report);
// The heap bytes a SCSI session leaves with each list layout.
void BenchListLeak(Report& report);
// The chroma key page's raw-input handler for events that are not a pick.
void BenchRawInput(Report& report, Main_page& window);
// Creating the main window in the benchmark's own process: how long it took
// and how many windows (itself, its pages and their controls) it made.
struct WindowCreation {
    double ms = 0.0;
    int windows = 0;
};

// Start-up time against the floor program (the tool's templates with bare
// dialog procedures) and a minimal dialog program, peak working set against
// the latter; the program file's size. `creation` is shown beside the
// start-up figure, with what one window costs here.
void BenchStartup(Report& report, const WindowCreation& creation);
// A full repaint of the chroma key page against a bare dialog of its size.
void BenchPaint(Report& report, Main_page& window);
// The share of all colours a key range takes, and keying a 12-megapixel picture.
void BenchKey(Report& report);
// A 1080p frame keyed and drawn, against converting it without the key.
void BenchFrame(Report& report);
// The key preview's plane repainted, against the chroma key page's repaint.
void BenchKeyPreview(Report& report, Main_page& window);
// qrt48ctl key refusing a picture whose header declares a huge size, against
// keying the small picture it is made from: time and peak working set.
void BenchPictureRefusal(Report& report);

}  // namespace bench
