// The tool finds, reads and writes the device whichever shape the vendor's
// libraries come in: each handle-list layout with each way of naming the
// exports, under the vendor's prefix and under others, over SCSI and over
// UVC. And it refuses, with "Device not found!!" and a trace line that says
// why, every shape it cannot call safely. The emulated libraries fill the
// layout the state file names; their builds in bin/names/, bin/prefixes/ and
// bin/shapes/ carry the other names (sim/StandInNames.cmake).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DebugOutputCapture.h"
#include "TestSupport.h"
#include "VendorShapeSupport.h"
#include "device/DeviceSessions.h"
#include "device/ResultMessages.h"
#include "device/VendorLibrary.h"
#include "harness/ChildProcess.h"
#include "tests/NamedCase.h"

using namespace testing_support;

namespace {

// How a naming's folder calls itself, and how its list functions' exports
// look with `prefix`, with the signature the trace gives them (in the terms
// of ForThisBuild).
struct Naming {
    // ExpectedExport tells the namings apart by this text. The folder the libraries are loaded
    // from is Shape::folder, which must be set to match.
    const wchar_t* folder;  // "plain": bin/ itself under Bridge
    // Null for the plain and __stdcall namings, whose names carry no types. ExpectedExport returns
    // for those two before it reaches this field, and must go on doing so, because appending a
    // null pointer to a wstring is undefined.
    const wchar_t* listDecoration;
    const wchar_t* listText;
};

const Naming kPlain{L"plain", nullptr, nullptr};
const Naming kStdcall{L"stdcall", nullptr, nullptr};
const Naming kCPtrArray{L"cpp-cptrarray", L"A{E}AVCPtrArray@@", L"class CPtrArray &{ptr64}"};
const Naming kVector{L"cpp-vector", L"A{E}AV?$vector@P{E}AXV?$allocator@P{E}AX@std@@@std@@",
                     L"class std::vector<void *{ptr64},class std::allocator<void *{ptr64}> > &{ptr64}"};
const Naming kVoidPointer{L"cpp-voidpointer", L"P{E}AX", L"void *{ptr64}"};

// What the trace says the list function's export is, after "Get*CDROMHandle is ".
std::wstring ExpectedExport(const Naming& naming, const std::wstring& prefix, bool uvc) {
    const std::wstring name = L"Get" + prefix + (uvc ? L"UVCHandle" : L"CDROMHandle");
    if (std::wstring(naming.folder) == kPlain.folder) {
        return name + L", plain name";
    }
    if (std::wstring(naming.folder) == kStdcall.folder) {
        const std::wstring bytes = uvc ? L"{3 slots}" : L"{1 slots}";
        return ForThisBuild(L"_" + name + L"@" + bytes + L", __stdcall, " + bytes + L" bytes of arguments");
    }
    const std::wstring ids = uvc ? L"P{E}BD1" : L"";
    const std::wstring idTexts = uvc ? L",char const *{ptr64},char const *{ptr64}" : L"";
    return ForThisBuild(L"?" + name + L"@@YAX" + naming.listDecoration + ids + L"@Z, void __cdecl " + name +
                        L"(" + naming.listText + idTexts + L")");
}

// One build of the emulated libraries with one way of filling the list. The folder and the fill
// set up the run; the prefix, naming and layout serve only to predict the trace lines, so they
// must describe what that folder really holds.
struct Shape {
    std::string name;
    std::wstring folder;  // under bin/
    std::wstring prefix;
    Naming naming;
    sim::ListFill list;
    const wchar_t* layout;  // as the search's trace line names it
};

// Gives 12 shapes under the Bridge prefix and 3 more for each other prefix. A C++ name that says
// CPtrArray or vector is paired with a fill of that type, since a list that differs from its
// signature is refused. Plain, __stdcall and void * names leave the layout open, so the tool has
// to recognise it from the list's content.
std::vector<Shape> Shapes() {
    std::vector<Shape> shapes = {
        {"PlainNamesPlainList", L"", L"Bridge", kPlain, sim::ListFill::Plain, L"plain list"},
        {"PlainNamesCPtrArray", L"", L"Bridge", kPlain, sim::ListFill::PtrArray, L"CPtrArray"},
        {"PlainNamesVector", L"", L"Bridge", kPlain, sim::ListFill::Vector, L"std::vector"},
        {"PlainNamesDebugVector", L"", L"Bridge", kPlain, sim::ListFill::DebugVector,
         L"debug-build std::vector"},
        {"StdcallNamesPlainList", L"names\\stdcall", L"Bridge", kStdcall, sim::ListFill::Plain,
         L"plain list"},
        {"StdcallNamesCPtrArray", L"names\\stdcall", L"Bridge", kStdcall, sim::ListFill::PtrArray,
         L"CPtrArray"},
        {"StdcallNamesVector", L"names\\stdcall", L"Bridge", kStdcall, sim::ListFill::Vector, L"std::vector"},
        {"CppNamesPlainList", L"names\\cpp-voidpointer", L"Bridge", kVoidPointer, sim::ListFill::Plain,
         L"plain list"},
        {"CppNamesVoidPointerVector", L"names\\cpp-voidpointer", L"Bridge", kVoidPointer,
         sim::ListFill::Vector, L"std::vector"},
        {"CppNamesCPtrArray", L"names\\cpp-cptrarray", L"Bridge", kCPtrArray, sim::ListFill::PtrArray,
         L"CPtrArray"},
        {"CppNamesVector", L"names\\cpp-vector", L"Bridge", kVector, sim::ListFill::Vector, L"std::vector"},
        {"CppNamesDebugVector", L"names\\cpp-vector", L"Bridge", kVector, sim::ListFill::DebugVector,
         L"debug-build std::vector"},
    };
    // Under each other prefix: plain, __stdcall and C++ names.
    for (const wchar_t* label : kOtherStandInPrefixes) {
        // The label is the folder's name, not the prefix itself: the empty prefix lives under
        // prefixes\none, and StandInPrefix turns the label into the prefix the exports carry.
        const std::wstring folder = std::wstring(L"prefixes\\") + label + L"\\";
        // The label is a wchar_t pointer, so one side is made a wstring to compare the text. The
        // tag must differ for each label, or two tests would get the same name.
        const std::string tag = label == std::wstring(L"none") ? "EmptyPrefix" : "Prefix" + Narrow(label);
        // The three shapes pushed for a label take a plain list, a vector and a CPtrArray in turn,
        // so each prefix meets three layouts without running every combination of naming and
        // layout.
        shapes.push_back({tag + "PlainNames", folder + L"plain", StandInPrefix(label), kPlain,
                          sim::ListFill::Plain, L"plain list"});
        shapes.push_back({tag + "StdcallNames", folder + L"stdcall", StandInPrefix(label), kStdcall,
                          sim::ListFill::Vector, L"std::vector"});
        shapes.push_back({tag + "CppNames", folder + L"cpp-cptrarray", StandInPrefix(label), kCPtrArray,
                          sim::ListFill::PtrArray, L"CPtrArray"});
    }
    return shapes;
}

// The value parameter of VendorShapeTest. It holds its own copy of the shape, so it stays valid
// after the vector from Shapes() is gone.
struct ShapeOverTransport {
    Shape shape;
    bool uvc;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failure would show the parameter as raw bytes.
void PrintTo(const ShapeOverTransport& param, std::ostream* out) {
    *out << param.shape.name << (param.uvc ? " over UVC" : " over SCSI");
}

std::vector<ShapeOverTransport> EveryShapeOverBothTransports() {
    std::vector<ShapeOverTransport> all;
    // The whole list of shapes runs once per transport, which doubles the number of tests: 12
    // Bridge shapes make 24.
    for (const bool uvc : {false, true}) {
        for (const Shape& shape : Shapes()) {
            all.push_back({shape, uvc});
        }
    }
    return all;
}

// The shared base is named first, so its destructor runs after that of TestWithParam.
class VendorShapeTest : public VendorShapeTestBase, public ::testing::TestWithParam<ShapeOverTransport> {};

TEST_P(VendorShapeTest, TheToolFindsReadsAndWritesTheDevice) {
    const Shape& shape = GetParam().shape;
    const bool uvc = GetParam().uvc;
    // The state must be in place before the window is made, because the window's creation runs the
    // first search.
    Attach(uvc, shape.list);
    // Nothing is copied here: both libraries come straight from one build folder, so they share a
    // prefix and a naming.
    device::SetVendorLibraryFolderForTests(BinFolder(shape.folder));

    ExpectTheToolFindsReadsAndWrites();

    const std::wstring library =
        uvc ? L"P2pdUVCCommon.dll: Get*UVCHandle is " : L"P2pdSCSICommon.dll: Get*CDROMHandle is ";
    // Once although there are three sessions, because the exports are looked up when the library
    // is loaded and later sessions use the loaded one. The newline at the end rules out a longer
    // line that merely begins this way.
    EXPECT_EQ(LinesWith(L"QRT48: " + library + ExpectedExport(shape.naming, shape.prefix, uvc) + L"\n"), 1u)
        << All();
    // Three times, unlike the line above, because each session searches anew: the window's
    // firmware read, the write and the read back.
    EXPECT_EQ(LinesWith(std::wstring(L"QRT48: ") + (uvc ? L"UVC" : L"SCSI") +
                        L" search: 1 device, the list was a " + shape.layout + L"\n"),
              3u)
        << All();
    // Over UVC the SCSI library is there too and is searched in each of the three sessions, with
    // no device as its answer. The handle count is read from the state file after the last
    // session, when handles still open would be leaked ones.
    if (uvc) {
        EXPECT_EQ(sim::Load().openUvcHandles, 0u) << "a list was not given back whole to the UVC close";
        EXPECT_EQ(LinesWith(L"QRT48: SCSI search: no device\n"), 3u) << All();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, VendorShapeTest, ::testing::ValuesIn(EveryShapeOverBothTransports()),
                         [](const ::testing::TestParamInfo<ShapeOverTransport>& info) {
                             // GoogleTest takes only letters, digits and underscores here and
                             // needs each name to be unique, which is why a suffix is used and not
                             // the text PrintTo writes. An example is PlainNamesVectorUvc.
                             return info.param.shape.name + (info.param.uvc ? "Uvc" : "Scsi");
                         });

// Shapes of one library each (bin/shapes/) beside a library of another build.
struct MixedShape : named_cases::NamedCase {
    const wchar_t* scsiFolder;
    const wchar_t* uvcFolder;
    bool uvc;  // the transport the device is attached over
    sim::ListFill list;
    // Trace lines, each whole (in the terms of ForThisBuild), and how often.
    std::vector<std::pair<std::wstring, std::size_t>> lines;
};

const MixedShape kMixedShapes[] = {
    // Two search functions, of which the UVC library's prefix picks one.
    {"TwoPrefixesSettledByTheOtherLibrary",
     L"shapes\\two-prefixes",
     L".",
     false,
     sim::ListFill::Plain,
     {{L"QRT48: P2pdSCSICommon.dll: Get*CDROMHandle fit 2 exports (GetBridgeCDROMHandle, "
       L"GetTarn7CDROMHandle); P2pdUVCCommon.dll has the prefix of one: GetBridgeCDROMHandle\n",
       1},
      {L"QRT48: P2pdSCSICommon.dll: Get*CDROMHandle is GetBridgeCDROMHandle, plain name\n", 1}}},
    // A UVC search declared with wchar_t IDs, which sees the device only when
    // given L"3E1F" and L"6c2b".
    {"WideIds",
     L"prefixes\\Tarn7\\plain",
     L"shapes\\wide-ids",
     true,
     sim::ListFill::PtrArray,
     {{L"QRT48: P2pdUVCCommon.dll: Get*UVCHandle is ?GetTarn7UVCHandle@@YAXA{E}AVCPtrArray@@P{E}B_W1@Z, void "
       L"__cdecl GetTarn7UVCHandle(class CPtrArray &{ptr64},wchar_t const *{ptr64},wchar_t const *{ptr64}); "
       L"it is given the IDs as UTF-16 texts\n",
       1},
      {L"QRT48: UVC search: 1 device, the list was a CPtrArray\n", 3}}},
    // The read forwarded to a function of the library's own.
    {"AForwardIsFollowed",
     L"shapes\\forward-present",
     L".",
     false,
     sim::ListFill::Plain,
     {{L"QRT48: P2pdSCSICommon.dll: Scsi_I2CM_Read is Scsi_I2CM_Read, plain name, forwarded to "
       L"P2pdSCSICommon.StandInRead\n",
       1}}},
    // A table of export names whose first entry lies far beyond the image:
    // that one entry is skipped, and the three good ones after it are taken.
    {"ABadNameEntryIsSkipped",
     L"shapes\\bad-name-entry",
     L".",
     false,
     sim::ListFill::Plain,
     {{L"QRT48: P2pdSCSICommon.dll: export name 1 of 4 lies beyond the image (at 0x7ffffff0, where the image "
       L"is ",
       1},
      {L"bytes); that entry is skipped\n", 1},
      {L"QRT48: P2pdSCSICommon.dll: Get*CDROMHandle is GetBridgeCDROMHandle, plain name\n", 1},
      {L"QRT48: P2pdSCSICommon.dll: Scsi_I2CM_Write is Scsi_I2CM_Write, plain name\n", 1}}},
};

class MixedVendorShapeTest : public VendorShapeTestBase, public ::testing::TestWithParam<MixedShape> {};

TEST_P(MixedVendorShapeTest, TheToolFindsReadsAndWritesTheDevice) {
    const MixedShape& shape = GetParam();
    Attach(shape.uvc, shape.list);
    UseLibraries(shape.scsiFolder, shape.uvcFolder);

    ExpectTheToolFindsReadsAndWrites();
    for (const auto& [line, count] : shape.lines) {
        EXPECT_EQ(LinesWith(ForThisBuild(line)), count) << Narrow(ForThisBuild(line)) << "\n" << All();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MixedVendorShapeTest, ::testing::ValuesIn(kMixedShapes),
                         named_cases::CaseName());

// The shapes the tool must not call: each is no device, with a trace line
// that says why, and nothing reaches the device.
struct RefusedShape : named_cases::NamedCase {
    const wchar_t* scsiFolder;  // under bin/; empty: no library
    const wchar_t* uvcFolder;
    bool uvc;
    sim::ListFill list;
    std::vector<std::wstring> parts;  // of one trace line, in the terms of ForThisBuild
    // Null for the rows whose library is accepted and called, and whose list is then turned down
    // after the search.
    const wchar_t* unused;            // the line that says the library is not used, if any
};

// Ends with a newline and so matches the line to its end. The rows that refuse Scsi_I2CM_Read use
// a shorter text of their own, because the line names the function.
constexpr wchar_t kScsiNotUsed[] =
    L"QRT48: P2pdSCSICommon.dll is not used: the tool cannot call its Get*CDROMHandle safely, as the lines "
    L"above "
    L"say.\n";
constexpr wchar_t kScsiSearchIs[] = L"QRT48: P2pdSCSICommon.dll: Get*CDROMHandle is ";
// Shared by the rows whose list parameter is a class or struct other than the two readable ones. A
// pointer to a simple type, as in IntPointer, gets a different reason.
constexpr wchar_t kNotTheListType[] =
    L", which does not fit the call: parameter 1, the handle list, is a list of another type: the tool reads "
    L"only a CPtrArray or a std::vector<void *>\n";

const RefusedShape kRefusedShapes[] = {
    {"ListOfInts",
     L"shapes\\list-vector-int",
     L"",
     false,
     sim::ListFill::Vector,
     {kScsiSearchIs,
      L"?GetBridgeCDROMHandle@@YAXA{E}AV?$vector@HV?$allocator@H@std@@@std@@@Z, void __cdecl "
      L"GetBridgeCDROMHandle(class std::vector<int,class std::allocator<int> > &{ptr64})",
      kNotTheListType},
     kScsiNotUsed},
    {"CArray",
     L"shapes\\list-carray",
     L"",
     false,
     sim::ListFill::PtrArray,
     {kScsiSearchIs,
      L"?GetBridgeCDROMHandle@@YAXA{E}AV?$CArray@P{E}AXP{E}AX@@@Z, void __cdecl GetBridgeCDROMHandle(class "
      L"CArray<void *{ptr64},void *{ptr64}> &{ptr64})",
      kNotTheListType},
     kScsiNotUsed},
    {"IntPointer",
     L"shapes\\list-int-pointer",
     L"",
     false,
     sim::ListFill::Plain,
     {kScsiSearchIs, L"?GetBridgeCDROMHandle@@YAXP{E}AH@Z, void __cdecl GetBridgeCDROMHandle(int *{ptr64})",
      L", which does not fit the call: parameter 1, the handle list, must be a reference or pointer to a "
      L"CPtrArray or a std::vector<void *>, or a void *\n"},
     kScsiNotUsed},
    {"StructOfItsOwn",
     L"shapes\\list-struct",
     L"",
     false,
     sim::ListFill::Plain,
     {kScsiSearchIs,
      L"?GetBridgeCDROMHandle@@YAXA{E}AUHandleList@@@Z, void __cdecl GetBridgeCDROMHandle(struct HandleList "
      L"&{ptr64})",
      kNotTheListType},
     kScsiNotUsed},
    {"ThousandsOfTemplatesDeep",
     L"shapes\\deep-name",
     L"",
     false,
     sim::ListFill::Plain,
     {kScsiSearchIs, L"?GetBridgeCDROMHandle@@YAXA{E}AV?$D@V?$D@V?$D@",
      L" characters), a name too long to undecorate, which does not fit the call: its decorated name nests "
      L"types deeper than the tool reads (24 levels)\n"},
     kScsiNotUsed},
    {"ClassHandle",
     L"shapes\\handle-class",
     L"",
     false,
     sim::ListFill::Plain,
     {L"QRT48: P2pdSCSICommon.dll: Scsi_I2CM_Read is ?Scsi_I2CM_Read@@YAHVCDevice@@EEIGP{E}AE@Z, int __cdecl "
      L"Scsi_I2CM_Read(class CDevice,",
      L", which does not fit the call: parameter 1, the handle, must be a data pointer or a {bits} "
      L"integer\n"},
     L"QRT48: P2pdSCSICommon.dll is not used: the tool cannot call its Scsi_I2CM_Read safely"},
    {"SevenParameters",
     L"shapes\\seven-parameters",
     L"",
     false,
     sim::ListFill::Plain,
     {L"QRT48: P2pdSCSICommon.dll: Scsi_I2CM_Read is ?Scsi_I2CM_Read@@YAHP{E}AXEEIGP{E}AEH@Z, int __cdecl "
      L"Scsi_I2CM_Read(",
      L", which does not fit the call: it takes 7 parameters; the tool passes 6\n"},
     L"QRT48: P2pdSCSICommon.dll is not used: the tool cannot call its Scsi_I2CM_Read safely"},
    {"WrongStdcallBytes",
     L"shapes\\wrong-stdcall-bytes",
     L"",
     false,
     sim::ListFill::Plain,
     {L"QRT48: P2pdSCSICommon.dll: Scsi_I2CM_Read is _Scsi_I2CM_Read@{5 slots}, __stdcall, which does not "
      L"fit the call: its name counts {5 slots} bytes of arguments, where the tool passes {6 slots}\n"},
     L"QRT48: P2pdSCSICommon.dll is not used: the tool cannot call its Scsi_I2CM_Read safely"},
    // Two search functions, and a UVC library of a third prefix, the empty one.
    {"TwoPrefixesUnsettled",
     L"shapes\\two-prefixes",
     L"prefixes\\none\\plain",
     false,
     sim::ListFill::Plain,
     {L"QRT48: P2pdSCSICommon.dll: Get*CDROMHandle fit 2 exports (GetBridgeCDROMHandle, "
      L"GetTarn7CDROMHandle), "
      L"and P2pdUVCCommon.dll does not settle which; the tool does not guess\n"},
     kScsiNotUsed},
    {"TwoPrefixesWithoutTheOtherLibrary",
     L"shapes\\two-prefixes",
     L"",
     false,
     sim::ListFill::Plain,
     {L"QRT48: P2pdSCSICommon.dll: Get*CDROMHandle fit 2 exports (GetBridgeCDROMHandle, "
      L"GetTarn7CDROMHandle), "
      L"and P2pdUVCCommon.dll, which could settle it, is not there; the tool does not guess\n"},
     kScsiNotUsed},
    {"CStringIds",
     L"",
     L"shapes\\cstring-ids",
     true,
     sim::ListFill::PtrArray,
     {L"QRT48: P2pdUVCCommon.dll: Get*UVCHandle is ?GetBridgeUVCHandle@@YAXA{E}AVCPtrArray@@V?$CStringT@",
      L", which does not fit the call: parameter 2, the vendor ID, is a class (such as CString or "
      L"std::string), "
      L"which the tool cannot make for the library's runtime\n"},
     L"QRT48: P2pdUVCCommon.dll is not used: the tool cannot call its Get*UVCHandle safely"},
    {"SearchAndCloseOfDifferentPrefixes",
     L"",
     L"shapes\\search-close-prefixes",
     true,
     sim::ListFill::Plain,
     {L"QRT48: P2pdUVCCommon.dll: Get*UVCHandle and Close*UVCHandle share no prefix, so the tool cannot tell "
      L"which belong together: GetBridgeUVCHandle, CloseTarn7UVCHandle\n"},
     L"QRT48: P2pdUVCCommon.dll is not used: the tool cannot call its Get*UVCHandle, Close*UVCHandle safely"},
    // A variable exported under the search's name: calling it would run its
    // bytes, or fault.
    {"DataUnderTheSearchsName",
     L"shapes\\data-export",
     L"",
     false,
     sim::ListFill::Plain,
     {L"QRT48: P2pdSCSICommon.dll: Get*CDROMHandle is GetBridgeCDROMHandle, plain name, which is data, not "
      L"code: it lies in the section .data of P2pdSCSICommon.dll, which is not executable; the tool does not "
      L"call it\n"},
     kScsiNotUsed},
    // The search forwarded to a library that is not there: the trace names
    // the forward, not a missing export.
    {"ForwardToAMissingLibrary",
     L"shapes\\forward-missing",
     L"",
     false,
     sim::ListFill::Plain,
     {L"QRT48: P2pdSCSICommon.dll: Get*CDROMHandle is GetBridgeCDROMHandle, which the library forwards to "
      L"nosuchdll.GetBridgeCDROMHandle, and nosuchdll cannot be loaded: it is missing, or a library it needs "
      L"is (error ",
      L"); the tool does not call it\n"},
     kScsiNotUsed},
    // A vector whose storage is the tool's own list: its "handle" would be
    // the list's own address.
    {"StorageInsideTheListOverScsi",
     L".",
     L".",
     false,
     sim::ListFill::InsideList,
     {L"QRT48: SCSI search: the list fits none of the layouts the tool knows"},
     nullptr},
    {"StorageInsideTheListOverUvc",
     L".",
     L".",
     true,
     sim::ListFill::InsideList,
     {L"QRT48: UVC search: the list fits none of the layouts the tool knows"},
     nullptr},
};

class RefusedVendorShapeTest : public VendorShapeTestBase, public ::testing::TestWithParam<RefusedShape> {};

TEST_P(RefusedVendorShapeTest, IsNoDeviceAndTheTraceSaysWhy) {
    const RefusedShape& shape = GetParam();
    Attach(shape.uvc, shape.list);
    UseLibraries(shape.scsiFolder, shape.uvcFolder);
    ASSERT_TRUE(sim::ClearLog());

    window_ = CreateMainWindow();
    EXPECT_EQ(ResultText(), device::kDeviceNotFoundLoudText) << All();
    EXPECT_EQ(ReadFirmwareVersion(), -1);
    EXPECT_TRUE(Transfers().empty()) << "a transfer reached the device";
    EXPECT_TRUE(ComIsReleased());

    std::size_t lines = 0;
    for (const std::wstring& text : capture_.TextsWith(ForThisBuild(shape.parts.front()))) {
        bool all = true;
        for (const std::wstring& part : shape.parts) {
            all = all && text.find(ForThisBuild(part)) != std::wstring::npos;
        }
        lines += all ? 1 : 0;
    }
    EXPECT_GE(lines, 1u) << All();
    if (shape.unused != nullptr) {
        EXPECT_EQ(LinesWith(shape.unused), 1u) << All();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RefusedVendorShapeTest, ::testing::ValuesIn(kRefusedShapes),
                         named_cases::CaseName());

// qrt48ctl, run from a folder of its own beside stand-ins of another prefix,
// finds the device, and writes and reads it.
TEST(VendorShapesCtl, FindsReadsAndWritesUnderOtherPrefixes) {
    struct Run {
        const wchar_t* prefix;
        const wchar_t* naming;
        bool uvc;
    };
    for (const Run& run : {Run{L"Tarn7", L"plain", false}, Run{L"none", L"cpp-cptrarray", true}}) {
        SCOPED_TRACE(Narrow(run.prefix) + " " + Narrow(run.naming) + (run.uvc ? " over UVC" : " over SCSI"));
        SetDevice([&](sim::State& s) {
            s.scsi = !run.uvc;
            s.uvc = run.uvc;
            s.list = run.uvc ? sim::ListFill::PtrArray : sim::ListFill::Plain;
        });
        const std::wstring folder = std::wstring(L"prefixes\\") + run.prefix + L"\\" + run.naming;
        const ComposedLibraries libraries(folder, folder);
        ASSERT_TRUE(::CopyFileW((ExeFolder() + L"\\qrt48ctl.exe").c_str(),
                                (libraries.Path() + L"\\qrt48ctl.exe").c_str(), FALSE));
        const auto ctl = [&](const wchar_t* arguments) {
            return RunProcess({.exe = libraries.Path() + L"\\qrt48ctl.exe",
                               .arguments = arguments,
                               .out = Output::Captured,
                               .err = Output::Captured},
                              60000);
        };

        const ProcessRun status = ctl(L"status");
        EXPECT_TRUE(ExitedWith(status, 0));
        EXPECT_NE(
            status.out.find(run.uvc ? "device: found\ntransport: UVC\n" : "device: found\ntransport: SCSI\n"),
            std::string::npos)
            << status.out;

        const ProcessRun set = ctl(L"set background always 16 235 16");
        EXPECT_TRUE(ExitedWith(set, 0));
        EXPECT_NE(sim::Load().devices[0].background, (device::BackgroundSettings{})) << "nothing was written";
        const ProcessRun get = ctl(L"get background");
        EXPECT_TRUE(ExitedWith(get, 0));
        EXPECT_NE(get.out.find("background.mode: always\n"), std::string::npos) << get.out;
    }
}

}  // namespace
