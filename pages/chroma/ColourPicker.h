// The screen colour picker's pieces that do not need the page: the picking
// flag, the decision on one raw input record, and the platform calls that the
// picker makes for the cursor and the screen, kept in one replaceable table.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

// True from a "Pen" press until the pick.
extern bool g_bPicking;

namespace chroma {

// The system and screen services the picker uses. Defaults are the real ones;
// tests replace them to observe calls the platform may not carry out.
struct PickerPlatform {
    UINT(WINAPI* getRawInputData)(HRAWINPUT input, UINT command, void* data, UINT* size, UINT headerSize);
    BOOL(WINAPI* getCursorPos)(POINT* point);
    // The colour of the screen pixel at `point`, CLR_INVALID when it cannot be read.
    COLORREF (*readScreenPixel)(POINT point);
    // Makes `cursor` the system's cursor `id`; on success the system owns the cursor.
    BOOL(WINAPI* setSystemCursor)(HCURSOR cursor, DWORD id);
    // Reloads the system cursors from the user's settings.
    BOOL (*restoreSystemCursors)();
};

PickerPlatform DefaultPickerPlatform();
const PickerPlatform& CurrentPickerPlatform();
// Replaces the table; returns the one it replaces.
PickerPlatform SetPickerPlatform(const PickerPlatform& platform);

// One raw input record fetched through the current platform table. Every
// mouse event of the desktop comes through here, so a record of mouse size is
// held inline; only a larger one takes a heap buffer. A record that cannot be
// fetched, or is shorter than its header, is empty.
class RawInputRecord {
public:
    explicit RawInputRecord(HRAWINPUT handle);
    RawInputRecord(const RawInputRecord&) = delete;
    RawInputRecord& operator=(const RawInputRecord&) = delete;

    const RAWINPUT* Get() const { return m_record; }
    std::size_t Size() const { return m_size; }

private:
    RAWINPUT m_inline{};
    std::vector<RAWINPUT> m_heap;
    const RAWINPUT* m_record = nullptr;
    std::size_t m_size = 0;
};

// True when `size` bytes at `input` are a whole mouse record whose left button
// went down, and the picker is waiting for that press.
bool IsPickPress(const RAWINPUT* input, std::size_t size, bool picking);

}  // namespace chroma
