// Test stand-ins for the picker's platform calls: raw input records played
// back from bytes, a cursor position and a screen pixel chosen by the test,
// and a record of the cursor calls (which Wine does not carry out).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ChromaPageTestSupport.h"
#include "pages/chroma/ColourPicker.h"

namespace picker_testing {

// A raw input record as the system would hand it over: `size` bytes of a
// RAWINPUT with the given type and mouse button flags (or zero-padded beyond it).
inline std::vector<std::uint8_t> RecordBytes(DWORD type, USHORT buttonFlags, size_t size) {
    RAWINPUT input{};
    input.header.dwType = type;
    input.header.dwSize = static_cast<DWORD>(size);
    input.data.mouse.usButtonFlags = buttonFlags;
    std::vector<std::uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), &input, std::min(size, sizeof(input)));
    return bytes;
}

inline constexpr size_t kMouseRecordSize = offsetof(RAWINPUT, data) + sizeof(RAWMOUSE);

// While it lives, the picker's platform table points at this object's stand-ins.
class FakePickerPlatform {
public:
    // The handle that plays back `record`; every other handle goes to the system.
    static inline const HRAWINPUT kHandle = reinterpret_cast<HRAWINPUT>(static_cast<INT_PTR>(0x51505));

    FakePickerPlatform() {
        s_active = this;
        m_previous = chroma::SetPickerPlatform(
            {&GetRawInputData, &GetCursorPos, &ReadScreenPixel, &SetSystemCursor, &RestoreSystemCursors});
    }
    ~FakePickerPlatform() {
        chroma::SetPickerPlatform(m_previous);
        s_active = nullptr;
    }
    FakePickerPlatform(const FakePickerPlatform&) = delete;
    FakePickerPlatform& operator=(const FakePickerPlatform&) = delete;

    // Raw input playback
    std::vector<std::uint8_t> record =
        RecordBytes(RIM_TYPEMOUSE, RI_MOUSE_LEFT_BUTTON_DOWN, kMouseRecordSize);
    UINT querySize = 0;             // 0: the record's size
    UINT fetchedSize = 0;           // 0: the bytes copied
    bool queryFails = false;        // the size query returns (UINT)-1
    bool fetchFails = false;        // the fetch returns (UINT)-1
    std::vector<UINT> headerSizes;  // as passed by each call

    // Screen
    POINT cursor{321, 123};
    bool cursorFails = false;
    COLORREF pixel = RGB(1, 2, 3);
    std::vector<POINT> pixelReads;

    // Cursors
    BOOL setSystemCursorResult = TRUE;
    std::vector<std::pair<HCURSOR, DWORD>> systemCursorsSet;
    int restores = 0;

private:
    static UINT WINAPI GetRawInputData(HRAWINPUT input, UINT command, void* data, UINT* size,
                                       UINT headerSize) {
        FakePickerPlatform* self = s_active;
        if (self == nullptr || input != kHandle) {
            return ::GetRawInputData(input, command, data, size, headerSize);
        }
        self->headerSizes.push_back(headerSize);
        if (command != RID_INPUT || size == nullptr) {
            return static_cast<UINT>(-1);
        }
        const UINT recordSize = static_cast<UINT>(self->record.size());
        if (data == nullptr) {
            if (self->queryFails) {
                return static_cast<UINT>(-1);
            }
            *size = self->querySize != 0 ? self->querySize : recordSize;
            return 0;
        }
        if (self->fetchFails) {
            return static_cast<UINT>(-1);
        }
        const UINT copied = std::min(*size, recordSize);
        std::memcpy(data, self->record.data(), copied);
        return self->fetchedSize != 0 ? self->fetchedSize : copied;
    }
    static BOOL WINAPI GetCursorPos(POINT* point) {
        if (s_active->cursorFails) {
            return FALSE;
        }
        *point = s_active->cursor;
        return TRUE;
    }
    static COLORREF ReadScreenPixel(POINT point) {
        s_active->pixelReads.push_back(point);
        return s_active->pixel;
    }
    static BOOL WINAPI SetSystemCursor(HCURSOR cursor, DWORD id) {
        s_active->systemCursorsSet.emplace_back(cursor, id);
        if (s_active->setSystemCursorResult && cursor != nullptr) {
            ::DestroyCursor(cursor);  // the system owns it from here on
        }
        return s_active->setSystemCursorResult;
    }
    static BOOL RestoreSystemCursors() {
        ++s_active->restores;
        return TRUE;
    }

    static inline FakePickerPlatform* s_active = nullptr;
    chroma::PickerPlatform m_previous{};
};

// Switches the current directory for a scope.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::wstring& folder) {
        const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
        m_previous.resize(length);
        m_previous.resize(::GetCurrentDirectoryW(length, m_previous.data()));
        EXPECT_TRUE(::SetCurrentDirectoryW(folder.c_str()));
    }
    ~ScopedCurrentDirectory() { ::SetCurrentDirectoryW(m_previous.c_str()); }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::wstring m_previous;
};

// A fresh, empty folder under the temp folder, removed with what the test put in it.
class TempFolder {
public:
    TempFolder() {
        std::wstring base(MAX_PATH + 1, L'\0');
        base.resize(::GetTempPathW(MAX_PATH + 1, base.data()));
        m_path = base + L"qrt48_picker_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                 std::to_wstring(++s_counter);
        EXPECT_TRUE(::CreateDirectoryW(m_path.c_str(), nullptr));
    }
    ~TempFolder() {
        for (const std::wstring& file : m_files) {
            ::DeleteFileW(file.c_str());
        }
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) {
            ::RemoveDirectoryW(it->c_str());
        }
        ::RemoveDirectoryW(m_path.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }

    // res\cursor1.cur: a 32 x 32 monochrome cursor with its hot spot at 16, 16.
    void AddPickingCursor() {
        const std::wstring folder = m_path + L"\\res";
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
        m_folders.push_back(folder);
        const std::wstring file = folder + L"\\cursor1.cur";
        m_files.push_back(file);

        std::vector<std::uint8_t> bytes;
        auto put16 = [&](unsigned value) {
            bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        };
        auto put32 = [&](unsigned value) {
            put16(value & 0xFFFF);
            put16(value >> 16);
        };
        constexpr unsigned kMaskBytes = 32 * 4;
        constexpr unsigned kImageBytes = 40 + 8 + 2 * kMaskBytes;
        put16(0);  // reserved
        put16(2);  // cursor
        put16(1);  // one image
        bytes.push_back(32);
        bytes.push_back(32);
        bytes.push_back(0);
        bytes.push_back(0);
        put16(16);  // hot spot
        put16(16);
        put32(kImageBytes);
        put32(6 + 16);
        // BITMAPINFOHEADER, height doubled for the colour and the transparency mask
        put32(40);
        put32(32);
        put32(64);
        put16(1);
        put16(1);
        for (int i = 0; i < 6; ++i) {
            put32(0);
        }
        put32(0x000000);  // black
        put32(0xFFFFFF);  // white
        for (unsigned row = 0; row < 32; ++row) {
            put32(row == 16 ? 0xFFFFFFFFu : 0u);  // a white line through the hot spot
        }
        for (unsigned row = 0; row < 32; ++row) {
            put32(row == 16 ? 0u : 0xFFFFFFFFu);  // transparent elsewhere
        }
        std::ofstream out(std::filesystem::path(file), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }

private:
    static inline int s_counter = 0;
    std::wstring m_path;
    std::vector<std::wstring> m_folders;
    std::vector<std::wstring> m_files;
};

// The chroma key page with picking off before and after each test, so that
// no test starts in the middle of another's pick.
class PickingPageTest : public chroma_testing::ChromaPageTest {
protected:
    void SetUp() override {
        g_bPicking = false;
        ChromaPageTest::SetUp();
    }
    void TearDown() override {
        ChromaPageTest::TearDown();
        g_bPicking = false;
    }
};

}  // namespace picker_testing
