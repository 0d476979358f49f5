// What a window shows while its thread blocks on work of a second or more (a
// device session): nothing of the window runs meanwhile, so the wait cursor
// must be set before the work starts, and whatever is to be seen must be
// painted by then.
#pragma once

#include <windows.h>

namespace fw {

// The wait cursor while it lives, as Windows programs show it for blocking
// work; the cursor before it comes back at its end, on every path.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor() { ::SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // While one lives, within a wait: the arrow, for a message box shown
    // in the middle of the work, which the user answers before it goes on.
    class Lifted {
    public:
        Lifted();
        ~Lifted();
        Lifted(const Lifted&) = delete;
        Lifted& operator=(const Lifted&) = delete;
    };

private:
    HCURSOR m_previous;
};

// Paints now, in every visible window of this thread and their controls,
// whatever waits to be painted: the area a closed dialog uncovered, a box
// whose text just changed. For a thread about to block.
void PaintWindowsNow();

}  // namespace fw
