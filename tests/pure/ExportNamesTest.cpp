// The names the vendor's libraries may give their entry points: which export
// is which function, and what a C++ name says of the handle list.
#include "device/ExportNames.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace device {
namespace {

const ListLayouts kVectors = ListLayouts::Only(ListLayout::Vector).With(ListLayout::DebugVector);
const ListLayouts kPtrArray = ListLayouts::Only(ListLayout::PtrArray);

struct NameCase {
    const char* exportName;
    const EntryPoint* entry;
    bool matches;
    ListLayouts layouts = ListLayouts::All();
    bool stdcall = false;
};

const NameCase kNames[] = {
    // What a C++ build exports, on x86 and on x64 (where each pointer and
    // reference carries __ptr64, 'E').
    {"?GetBridgeCDROMHandle@@YAXAAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, true, kPtrArray},
    {"?GetBridgeCDROMHandle@@YAXAEAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, true, kPtrArray},
    {"?GetBridgeCDROMHandle@@YAXAAV?$vector@PAXV?$allocator@PAX@std@@@std@@@Z", &kGetBridgeCDROMHandle, true,
     kVectors},
    {"?GetBridgeCDROMHandle@@YAXAEAV?$vector@PEAXV?$allocator@PEAX@std@@@std@@@Z", &kGetBridgeCDROMHandle,
     true, kVectors},
    {"?GetBridgeUVCHandle@@YAXAAVCPtrArray@@PBD1@Z", &kGetBridgeUVCHandle, true, kPtrArray},
    {"?CloseBridgeUVCHandle@@YAXAEAV?$vector@PEAXV?$allocator@PEAX@std@@@std@@@Z", &kCloseBridgeUVCHandle,
     true, kVectors},
    {"?GetBridgeCDROMHandle@@YGXAAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, true, kPtrArray, true},
    {"?GetBridgeCDROMHandle@@YA_NAAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, true, kPtrArray},
    {"?Scsi_I2CM_Read@@YAHPAXEEIGPAE@Z", &kScsiRead, true},
    {"?UVC_I2CM_Write@@YGHPAXEEIGPAE@Z", &kUvcWrite, true, ListLayouts::All(), true},
    // Types that say nothing of the layout: it is then read from the bytes.
    {"?GetBridgeCDROMHandle@@YAXPEAUHandleList@@@Z", &kGetBridgeCDROMHandle, true},
    {"?GetBridgeCDROMHandle@@YAXABVCPtrArray@@@Z", &kGetBridgeCDROMHandle, true},
    {"?GetBridgeCDROMHandle@@YAXAAV?$vector@PAHV?$allocator@PAH@std@@@std@@@Z", &kGetBridgeCDROMHandle, true},
    {"?GetBridgeCDROMHandle@@YAXAAVCPtrArrayEx@@@Z", &kGetBridgeCDROMHandle, true},
    {"?GetBridgeCDROMHandle@@YA?AVCString@@AAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, true},
    // Not the function, or not one the program can call.
    {"GetBridgeCDROMHandle", &kGetBridgeCDROMHandle, false},
    {"_GetBridgeCDROMHandle@4", &kGetBridgeCDROMHandle, false},
    {"?GetBridgeCDROMHandle@@YIXAAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, false},  // __fastcall
    {"?GetBridgeCDROMHandle@@YQXAAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, false},  // __vectorcall
    {"?GetBridgeCDROMHandle@CBridge@@SAXAAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, false},
    {"?GetBridgeCDROMHandle@vendor@@YAXAAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, false},
    {"?GetBridgeCDROMHandleEx@@YAXAAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, false},
    {"?GetBridgeCDROM@@YAXAAVCPtrArray@@@Z", &kGetBridgeCDROMHandle, false},
    {"?GetBridgeUVCHandle@@YAXAAVCPtrArray@@PBD1@Z", &kGetBridgeCDROMHandle, false},
    {"?GetBridgeCDROMHandle@@YAXXZ", &kGetBridgeCDROMHandle, false},  // takes nothing
    {"?GetBridgeCDROMHandle@@3HA", &kGetBridgeCDROMHandle, false},    // a variable
    {"?GetBridgeCDROMHandle@@YAXAAVCPtrArray@@@", &kGetBridgeCDROMHandle, false},
    {"?GetBridgeCDROMHandle@@YA", &kGetBridgeCDROMHandle, false},
    {"?GetBridgeCDROMHandle@@", &kGetBridgeCDROMHandle, false},
    {"", &kGetBridgeCDROMHandle, false},
};

void PrintTo(const NameCase& name, std::ostream* out) {
    *out << name.exportName << " as " << name.entry->name;
}

class DecoratedNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DecoratedNameTest, MatchesOnlyTheFunctionAndReadsTheListsType) {
    const NameCase& name = GetParam();
    const std::optional<DecoratedFunction> function = MatchDecoratedName(name.exportName, *name.entry);
    ASSERT_EQ(function.has_value(), name.matches);
    if (function) {
        EXPECT_EQ(function->listLayouts, name.layouts);
        EXPECT_EQ(function->stdcall, name.stdcall);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, DecoratedNameTest, ::testing::ValuesIn(kNames));

TEST(StdcallName, CountsOneSlotOfThePointerWidthForEachParameter) {
    EXPECT_EQ(StdcallName(kGetBridgeCDROMHandle, 4), "_GetBridgeCDROMHandle@4");
    EXPECT_EQ(StdcallName(kGetBridgeUVCHandle, 4), "_GetBridgeUVCHandle@12");
    EXPECT_EQ(StdcallName(kScsiRead, 4), "_Scsi_I2CM_Read@24");
    EXPECT_EQ(StdcallName(kCloseBridgeUVCHandle, 8), "_CloseBridgeUVCHandle@8");
    EXPECT_EQ(StdcallName(kUvcWrite, 8), "_UVC_I2CM_Write@48");
}

TEST(DecoratedExportChoice, TakesTheOneMatchAndRefusesOverloads) {
    const std::vector<std::string> one{"DllMain", "?GetBridgeCDROMHandle@@YAXAAVCPtrArray@@@Z",
                                       "?GetBridgeCDROMHandleEx@@YAXAAVCPtrArray@@@Z"};
    const DecoratedChoice chosen = ChooseDecoratedExport(one, kGetBridgeCDROMHandle);
    EXPECT_EQ(chosen.exportName, "?GetBridgeCDROMHandle@@YAXAAVCPtrArray@@@Z");
    EXPECT_EQ(chosen.function.listLayouts, kPtrArray);
    EXPECT_TRUE(chosen.overloads.empty());

    const std::vector<std::string> overloads{"?GetBridgeCDROMHandle@@YAXAAVCPtrArray@@@Z",
                                             "?GetBridgeCDROMHandle@@YAXPAX@Z"};
    const DecoratedChoice refused = ChooseDecoratedExport(overloads, kGetBridgeCDROMHandle);
    EXPECT_TRUE(refused.exportName.empty());
    EXPECT_EQ(refused.overloads, (std::vector<std::string_view>{overloads[0], overloads[1]}));

    EXPECT_TRUE(ChooseDecoratedExport(one, kScsiRead).exportName.empty());
    EXPECT_TRUE(ChooseDecoratedExport(one, kScsiRead).overloads.empty());
}

TEST(ExportsShown, ThoseWithTheNameElseTheFirstOnes) {
    std::vector<std::string> exports{"?Scsi_I2CM_Read@Bridge@@SAHPEAX@Z", "GetBridgeCDROMHandleEx"};
    for (int i = 1; i <= 25; ++i) {
        exports.push_back("Other" + std::to_string(i));
    }

    const ExportsShown withName = ExportsToShow(exports, "GetBridgeCDROMHandle");
    EXPECT_TRUE(withName.containName);
    EXPECT_EQ(withName.names, (std::vector<std::string_view>{"GetBridgeCDROMHandleEx"}));
    EXPECT_EQ(withName.of, 1u);

    const ExportsShown first = ExportsToShow(exports, "Scsi_I2CM_Write");
    EXPECT_FALSE(first.containName);
    ASSERT_EQ(first.names.size(), 20u);
    EXPECT_EQ(first.names.front(), exports[0]);
    EXPECT_EQ(first.names.back(), exports[19]);
    EXPECT_EQ(first.of, exports.size());

    const ExportsShown capped = ExportsToShow(exports, "Other", 3);
    EXPECT_TRUE(capped.containName);
    EXPECT_EQ(capped.names, (std::vector<std::string_view>{"Other1", "Other2", "Other3"}));
    EXPECT_EQ(capped.of, 25u);

    EXPECT_TRUE(ExportsToShow({}, "Scsi_I2CM_Write").names.empty());
}

}  // namespace
}  // namespace device
