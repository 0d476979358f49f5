#include "pages/chroma/ColourPicker.h"

#include <algorithm>
#include <cstddef>

#include "framework/Gdi.h"

bool g_bPicking = false;

namespace chroma {
namespace {

COLORREF ReadDisplayPixel(POINT point) {
    fw::CreatedDC screen(L"DISPLAY");
    if (screen.GetSafeHdc() == nullptr) {
        return CLR_INVALID;
    }
    return ::GetPixel(screen.GetSafeHdc(), point.x, point.y);
}

BOOL ReloadSystemCursors() {
    return ::SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);
}

PickerPlatform& Platform() {
    static PickerPlatform platform = DefaultPickerPlatform();
    return platform;
}

}  // namespace

PickerPlatform DefaultPickerPlatform() {
    return {&::GetRawInputData, &::GetCursorPos, &ReadDisplayPixel, &::SetSystemCursor, &ReloadSystemCursors};
}

const PickerPlatform& CurrentPickerPlatform() {
    return Platform();
}

PickerPlatform SetPickerPlatform(const PickerPlatform& platform) {
    const PickerPlatform previous = Platform();
    Platform() = platform;
    return previous;
}

RawInputRecord::RawInputRecord(HRAWINPUT handle) {
    constexpr UINT kHeaderSize = sizeof(RAWINPUTHEADER);
    constexpr UINT kFailed = static_cast<UINT>(-1);
    const auto getRawInputData = CurrentPickerPlatform().getRawInputData;

    UINT size = 0;
    if (getRawInputData(handle, RID_INPUT, nullptr, &size, kHeaderSize) != 0 || size < kHeaderSize) {
        return;
    }
    RAWINPUT* buffer = &m_inline;
    if (size > sizeof(RAWINPUT)) {
        m_heap.resize((size + sizeof(RAWINPUT) - 1) / sizeof(RAWINPUT));
        buffer = m_heap.data();
    }
    UINT capacity = size;
    const UINT fetched = getRawInputData(handle, RID_INPUT, buffer, &capacity, kHeaderSize);
    // A failed fetch (-1) is a size other than the one queried as well, and is
    // said so; what then goes on is a record too short to hold a header: none.
    if (fetched != size) {
        ::OutputDebugStringW(L"GetRawInputData does not return correct size !\n");
    }
    if (fetched == kFailed || fetched < kHeaderSize) {
        return;
    }
    m_record = buffer;
    m_size = std::min<std::size_t>(fetched, size);  // never beyond the buffer
}

bool IsPickPress(const RAWINPUT* input, std::size_t size, bool picking) {
    if (!picking || input == nullptr) {
        return false;
    }
    // A record cut short is not read as a mouse record, whatever its header says.
    constexpr std::size_t kMouseRecordSize = offsetof(RAWINPUT, data) + sizeof(RAWMOUSE);
    if (size < kMouseRecordSize) {
        return false;
    }
    return input->header.dwType == RIM_TYPEMOUSE &&
           (input->data.mouse.usButtonFlags & RI_MOUSE_LEFT_BUTTON_DOWN) != 0;
}

}  // namespace chroma
