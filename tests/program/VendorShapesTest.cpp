// The tool finds, reads and writes the device whichever shape the vendor's
// libraries come in: each handle-list layout with each way of naming the
// exports, over SCSI and over UVC. The emulated libraries fill the layout
// the state file names; their builds in bin/names/ carry the other names.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DebugOutputCapture.h"
#include "TestSupport.h"
#include "device/DeviceSessions.h"
#include "device/ResultTexts.h"
#include "device/VendorLibrary.h"

using namespace testing_support;

namespace {

struct Shape {
    const char* name;
    const wchar_t* naming;  // the folder under bin/names/, or empty: bin/ itself
    sim::ListFill list;
    // What the trace says of the search and of the list function's export
    // on x64, after "GetBridgeCDROMHandle is " (or GetBridgeUVCHandle).
    const wchar_t* layout;
    const wchar_t* scsiExport;
    const wchar_t* uvcExport;
};

constexpr wchar_t kCPtrArrayScsi[] =
    L"?GetBridgeCDROMHandle@@YAXAEAVCPtrArray@@@Z, void __cdecl GetBridgeCDROMHandle(class CPtrArray & "
    L"__ptr64)";
constexpr wchar_t kCPtrArrayUvc[] =
    L"?GetBridgeUVCHandle@@YAXAEAVCPtrArray@@PEBD1@Z, void __cdecl GetBridgeUVCHandle(class CPtrArray & "
    L"__ptr64,char const * __ptr64,char const * __ptr64)";
constexpr wchar_t kVectorScsi[] =
    L"?GetBridgeCDROMHandle@@YAXAEAV?$vector@PEAXV?$allocator@PEAX@std@@@std@@@Z, void __cdecl "
    L"GetBridgeCDROMHandle(class std::vector<void * __ptr64,class std::allocator<void * __ptr64> > & "
    L"__ptr64)";
constexpr wchar_t kVectorUvc[] =
    L"?GetBridgeUVCHandle@@YAXAEAV?$vector@PEAXV?$allocator@PEAX@std@@@std@@PEBD1@Z, void __cdecl "
    L"GetBridgeUVCHandle(class std::vector<void * __ptr64,class std::allocator<void * __ptr64> > & "
    L"__ptr64,char const * __ptr64,char const * __ptr64)";
constexpr wchar_t kHandleListScsi[] =
    L"?GetBridgeCDROMHandle@@YAXAEAUHandleList@@@Z, void __cdecl GetBridgeCDROMHandle(struct HandleList & "
    L"__ptr64)";
constexpr wchar_t kHandleListUvc[] =
    L"?GetBridgeUVCHandle@@YAXAEAUHandleList@@PEBD1@Z, void __cdecl GetBridgeUVCHandle(struct HandleList & "
    L"__ptr64,char const * __ptr64,char const * __ptr64)";

const Shape kShapes[] = {
    {"PlainNamesPlainList", L"", sim::ListFill::Plain, L"plain list", L"GetBridgeCDROMHandle, plain name",
     L"GetBridgeUVCHandle, plain name"},
    {"PlainNamesCPtrArray", L"", sim::ListFill::PtrArray, L"CPtrArray", L"GetBridgeCDROMHandle, plain name",
     L"GetBridgeUVCHandle, plain name"},
    {"PlainNamesVector", L"", sim::ListFill::Vector, L"std::vector", L"GetBridgeCDROMHandle, plain name",
     L"GetBridgeUVCHandle, plain name"},
    {"PlainNamesDebugVector", L"", sim::ListFill::DebugVector, L"debug-build std::vector",
     L"GetBridgeCDROMHandle, plain name", L"GetBridgeUVCHandle, plain name"},
    {"StdcallNamesPlainList", L"stdcall", sim::ListFill::Plain, L"plain list",
     L"_GetBridgeCDROMHandle@8, __stdcall, 8 bytes of arguments",
     L"_GetBridgeUVCHandle@24, __stdcall, 24 bytes of arguments"},
    {"StdcallNamesCPtrArray", L"stdcall", sim::ListFill::PtrArray, L"CPtrArray",
     L"_GetBridgeCDROMHandle@8, __stdcall, 8 bytes of arguments",
     L"_GetBridgeUVCHandle@24, __stdcall, 24 bytes of arguments"},
    {"StdcallNamesVector", L"stdcall", sim::ListFill::Vector, L"std::vector",
     L"_GetBridgeCDROMHandle@8, __stdcall, 8 bytes of arguments",
     L"_GetBridgeUVCHandle@24, __stdcall, 24 bytes of arguments"},
    {"CppNamesPlainList", L"cpp-handlelist", sim::ListFill::Plain, L"plain list", kHandleListScsi,
     kHandleListUvc},
    {"CppNamesCPtrArray", L"cpp-cptrarray", sim::ListFill::PtrArray, L"CPtrArray", kCPtrArrayScsi,
     kCPtrArrayUvc},
    {"CppNamesVector", L"cpp-vector", sim::ListFill::Vector, L"std::vector", kVectorScsi, kVectorUvc},
    {"CppNamesDebugVector", L"cpp-vector", sim::ListFill::DebugVector, L"debug-build std::vector",
     kVectorScsi, kVectorUvc},
};

struct ShapeOverTransport {
    Shape shape;
    bool uvc;
};

void PrintTo(const ShapeOverTransport& param, std::ostream* out) {
    *out << param.shape.name << (param.uvc ? " over UVC" : " over SCSI");
}

std::vector<ShapeOverTransport> EveryShapeOverBothTransports() {
    std::vector<ShapeOverTransport> all;
    for (const bool uvc : {false, true}) {
        for (const Shape& shape : kShapes) {
            all.push_back({shape, uvc});
        }
    }
    return all;
}

std::wstring FolderOf(const Shape& shape) {
    return *shape.naming == L'\0' ? ExeFolder() : ExeFolder() + L"\\names\\" + shape.naming;
}

class VendorShapeTest : public ::testing::TestWithParam<ShapeOverTransport> {
protected:
    void TearDown() override {
        window_.reset();
        device::SetVendorLibraryFolderForTests(L"");
    }

    std::size_t LinesWith(const std::wstring& text) const { return capture_.TextsWith(text).size(); }
    std::string All() const { return capture_.AllText(); }

    std::unique_ptr<Main_page> window_;
    DebugOutputCapture capture_{DebugOutputCapture::Lines::WithDeviceTrace};
};

TEST_P(VendorShapeTest, TheToolFindsReadsAndWritesTheDevice) {
    const Shape& shape = GetParam().shape;
    const bool uvc = GetParam().uvc;
    SetDevice([&](sim::State& s) {
        s.scsi = !uvc;
        s.uvc = uvc;
        s.list = shape.list;
        s.devices[0].firmware[2] = 0x0c;
    });
    device::SetVendorLibraryFolderForTests(FolderOf(shape));

    // The window's own firmware read finds the device.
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

    const std::wstring library =
        uvc ? L"P2pdUVCCommon.dll: GetBridgeUVCHandle is " : L"P2pdSCSICommon.dll: GetBridgeCDROMHandle is ";
    EXPECT_EQ(LinesWith(L"QRT48: " + library + (uvc ? shape.uvcExport : shape.scsiExport) + L"\n"), 1u)
        << All();
    EXPECT_EQ(LinesWith(std::wstring(L"QRT48: ") + (uvc ? L"UVC" : L"SCSI") +
                        L" search: 1 device, the list was a " + shape.layout + L"\n"),
              3u)
        << All();
    if (uvc) {
        EXPECT_EQ(sim::Load().openUvcHandles, 0u)
            << "a list was not given back whole to CloseBridgeUVCHandle";
        EXPECT_EQ(LinesWith(L"QRT48: SCSI search: no device\n"), 3u) << All();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, VendorShapeTest, ::testing::ValuesIn(EveryShapeOverBothTransports()),
                         [](const ::testing::TestParamInfo<ShapeOverTransport>& info) {
                             return std::string(info.param.shape.name) + (info.param.uvc ? "Uvc" : "Scsi");
                         });

}  // namespace
