// What the tests of the vendor libraries' shapes share: a folder of the
// emulated libraries of two builds side by side (bin/, bin/names/,
// bin/prefixes/, bin/shapes/), loaded in place of the program's own, and the
// main window created against them, with the trace of what they did.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DebugOutputCapture.h"
#include "TestSupport.h"
#include "device/DeviceSessions.h"
#include "device/ResultMessages.h"
#include "device/VendorLibrary.h"

namespace testing_support {

// ASCII names for test names and messages.
inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

inline std::wstring BinFolder(const std::wstring& folder) {
    return folder.empty() ? ExeFolder() : ExeFolder() + L"\\" + folder;
}

// A folder with the SCSI library of `scsiFolder` and the UVC library of
// `uvcFolder` (each under bin/, "." for bin/ itself; empty: none).
class ComposedLibraries {
public:
    ComposedLibraries(const std::wstring& scsiFolder, const std::wstring& uvcFolder)
        : m_folder(L"qrt48_vendor_shape") {
        Copy(scsiFolder, L"P2pdSCSICommon.dll");
        Copy(uvcFolder, L"P2pdUVCCommon.dll");
    }
    const std::wstring& Path() const { return m_folder.Path(); }

private:
    void Copy(const std::wstring& from, const wchar_t* file) {
        if (!from.empty()) {
            EXPECT_TRUE(::CopyFileW((BinFolder(from) + L"\\" + file).c_str(),
                                    (m_folder.Path() + L"\\" + file).c_str(), FALSE))
                << "no " << Narrow(from) << " build of the emulated libraries";
        }
    }
    TempFolder m_folder;
};

class VendorShapeTestBase {
protected:
    // The libraries are unloaded before their folder is removed.
    ~VendorShapeTestBase() {
        window_.reset();
        device::SetVendorLibraryFolderForTests(L"");
    }

    void UseLibraries(const std::wstring& scsiFolder, const std::wstring& uvcFolder) {
        libraries_ = std::make_unique<ComposedLibraries>(scsiFolder, uvcFolder);
        device::SetVendorLibraryFolderForTests(libraries_->Path());
    }

    std::size_t LinesWith(const std::wstring& text) const { return capture_.TextsWith(text).size(); }
    std::string All() const { return capture_.AllText(); }

    // The window's own firmware read finds the device, then the tool writes and
    // reads it back.
    void ExpectTheToolFindsReadsAndWrites() {
        window_ = CreateMainWindow();
        EXPECT_EQ(FirmwareText(), L"0x0c");
        EXPECT_EQ(ResultText(), device::kConnectedText) << All();

        const device::BackgroundSettings written{0x01, 0x51, 0x5A, 0xEF};
        EXPECT_EQ(WriteBackgroundSettings(written), 1);
        EXPECT_EQ(ResultText(), device::kWriteOkText);
        EXPECT_EQ(sim::Load().devices[0].background, written) << "the write did not reach the device";

        ASSERT_TRUE(sim::Update([](sim::State& s) { s.devices[0].background = {0x00, 0x10, 0x80, 0x80}; }));
        device::BackgroundSettings read{};
        EXPECT_EQ(ReadBackgroundSettings(read), 1);
        EXPECT_EQ(read, (device::BackgroundSettings{0x00, 0x10, 0x80, 0x80}));
    }

    static void Attach(bool uvc, sim::ListFill list) {
        SetDevice([&](sim::State& s) {
            s.scsi = !uvc;
            s.uvc = uvc;
            s.list = list;
            s.devices[0].firmware[2] = 0x0c;
        });
    }

    std::unique_ptr<ComposedLibraries> libraries_;
    std::unique_ptr<Main_page> window_;
    DebugOutputCapture capture_{DebugOutputCapture::Lines::WithDeviceTrace};
};

}  // namespace testing_support
