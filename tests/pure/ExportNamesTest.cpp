// The names the vendor's libraries may give their entry points: which export
// is which function under which naming, the vendor's prefix in the list
// functions' names found by their shape, and the choice between several.
#include "device/portable/ExportNames.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace device {
namespace {

// One identifier tried against one entry point. An empty prefix and no prefix are different
// answers: "" means the shape fits with nothing between head and tail, nullopt means the shape
// does not fit.
struct ShapeCase {
    const char* identifier;
    const EntryPoint* entry;
    std::optional<std::string_view> prefix;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.identifier << " as " << Pattern(*c.entry);
}

// The prefix is what remains once head and tail are taken off: GetTarn7_x9CDROMHandle less "Get"
// and "CDROMHandle" leaves Tarn7_x9. Letters, digits and underscores pass; the hyphen and the @ do
// not. GetCDROMHandl has 13 characters, one fewer than head and tail need together.
const ShapeCase kShapes[] = {
    {"GetBridgeCDROMHandle", &kScsiSearch, "Bridge"},
    {"GetCDROMHandle", &kScsiSearch, ""},
    {"GetTarn7_x9CDROMHandle", &kScsiSearch, "Tarn7_x9"},
    {"GetBridgeUVCHandle", &kUvcSearch, "Bridge"},
    {"GetUVCHandle", &kUvcSearch, ""},
    {"CloseBridgeUVCHandle", &kUvcClose, "Bridge"},
    {"CloseUVCHandle", &kUvcClose, ""},
    // Not the shape: another head or tail, more after the tail, a prefix of
    // other characters, too short to hold head and tail.
    {"GetBridgeCDROMHandleEx", &kScsiSearch, std::nullopt},
    {"GetBridge-CDROMHandle", &kScsiSearch, std::nullopt},
    {"GetBridge@CDROMHandle", &kScsiSearch, std::nullopt},
    {"etBridgeCDROMHandle", &kScsiSearch, std::nullopt},
    {"GetCDROMHandl", &kScsiSearch, std::nullopt},
    {"GetBridgeUVCHandle", &kScsiSearch, std::nullopt},
    {"GetBridgeUVCHandle", &kUvcClose, std::nullopt},
    {"CloseBridgeUVCHandle", &kUvcSearch, std::nullopt},
    {"", &kUvcClose, std::nullopt},
    // A transfer has no prefix: it is found by its name alone.
    {"Scsi_I2CM_Read", &kScsiRead, std::nullopt},
};

class ListFunctionShape : public ::testing::TestWithParam<ShapeCase> {};

// Comparing the optionals whole also checks the refusals, since nullopt equals neither "" nor
// another prefix.
TEST_P(ListFunctionShape, GivesThePrefixBetweenHeadAndTail) {
    EXPECT_EQ(PrefixOf(GetParam().identifier, *GetParam().entry), GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, ListFunctionShape, ::testing::ValuesIn(kShapes));

// A name is sorted by its punctuation alone, before anything asks whether the identifier is a
// wanted one. The ASSERT before each group keeps the arrow from being used on an empty result.
TEST(ExportForm, ReadsEachNaming) {
    const auto form = [](std::string_view name) { return ReadExportForm(name); };
    ASSERT_TRUE(form("GetXCDROMHandle"));
    EXPECT_EQ(form("GetXCDROMHandle")->naming, Naming::Plain);
    EXPECT_EQ(form("GetXCDROMHandle")->identifier, "GetXCDROMHandle");

    // The leading underscore and the @ are dropped; the digits between the @ and the end are kept
    // as text in rest.
    ASSERT_TRUE(form("_GetXCDROMHandle@4"));
    EXPECT_EQ(form("_GetXCDROMHandle@4")->naming, Naming::Stdcall);
    EXPECT_EQ(form("_GetXCDROMHandle@4")->identifier, "GetXCDROMHandle");
    EXPECT_EQ(form("_GetXCDROMHandle@4")->rest, "4");

    // The identifier ends at the first @@, and rest starts right after it with the type encoding.
    // There YA stands for a free __cdecl function and the X after it for a void return.
    ASSERT_TRUE(form("?GetXCDROMHandle@@YAXAAVCPtrArray@@@Z"));
    EXPECT_EQ(form("?GetXCDROMHandle@@YAXAAVCPtrArray@@@Z")->naming, Naming::Decorated);
    EXPECT_EQ(form("?GetXCDROMHandle@@YAXAAVCPtrArray@@@Z")->identifier, "GetXCDROMHandle");
    EXPECT_EQ(form("?GetXCDROMHandle@@YAXAAVCPtrArray@@@Z")->rest, "YAXAAVCPtrArray@@@Z");

    // Underscored names without a byte count are plain.
    EXPECT_EQ(form("_GetXCDROMHandle@")->naming, Naming::Plain);
    // The part after the last @ is "4x", not digits alone, so it is no byte count and the whole
    // name stays plain.
    EXPECT_EQ(form("_GetX@CDROMHandle@4x")->naming, Naming::Plain);
    // There is a byte count here but no identifier between the underscore and the @.
    EXPECT_EQ(form("_@4")->naming, Naming::Plain);

    // C++ names of a member, a function in a namespace, a variable, special
    // names: none of the three.
    EXPECT_FALSE(form("?GetXCDROMHandle@CBridge@@SAXAAVCPtrArray@@@Z"));
    EXPECT_FALSE(form("?GetXCDROMHandle@vendor@@YAXAAVCPtrArray@@@Z"));
    // After the @@ comes 3, the code for a global variable, where a free function has Y.
    EXPECT_FALSE(form("?GetXCDROMHandle@@3HA"));
    EXPECT_FALSE(form("??0CDROMHandle@@QAE@XZ"));
    EXPECT_FALSE(form("?$GetX@H@@YAXXZ"));
    EXPECT_FALSE(form("?@@YAXXZ"));
    // Without an @@ the identifier has no end, so the name is refused instead of being taken as
    // plain.
    EXPECT_FALSE(form("?GetXCDROMHandle"));
    EXPECT_FALSE(form(""));
}

const EntryPoint* const kScsiLists[] = {&kScsiSearch};
// Both entry points are judged together: a prefix counts as common only if an export of each shape
// carries it.
const EntryPoint* const kUvcLists[] = {&kUvcSearch, &kUvcClose};

TEST(PrefixChoice, TakesTheOnePrefixUnderAnyNaming) {
    const std::vector<std::string> plain{"DllMain", "GetTarn7CDROMHandle", "Scsi_I2CM_Read"};
    EXPECT_EQ(ChoosePrefix(plain, kScsiLists).prefix, "Tarn7");
    EXPECT_EQ(ChoosePrefix(plain, kScsiLists).outcome, PrefixChoice::Outcome::Chosen);

    // The empty prefix is a valid choice. A caller must look at the outcome, not at whether prefix
    // is empty, to tell it from finding none.
    const std::vector<std::string> stdcallEmpty{"_GetCDROMHandle@8"};
    EXPECT_EQ(ChoosePrefix(stdcallEmpty, kScsiLists).outcome, PrefixChoice::Outcome::Chosen);
    EXPECT_EQ(ChoosePrefix(stdcallEmpty, kScsiLists).prefix, "");

    // One prefix under two namings is one candidate.
    const std::vector<std::string> twice{"?GetZ9CDROMHandle@@YAXAAVCPtrArray@@@Z", "GetZ9CDROMHandle"};
    EXPECT_EQ(ChoosePrefix(twice, kScsiLists).prefix, "Z9");
    // PrefixesOf gives the prefix once, while ExportsOfShape keeps both exports, in list order.
    // The latter returns views, so the strings searched must outlive its result.
    EXPECT_EQ(PrefixesOf(twice, kScsiSearch), (std::vector<std::string>{"Z9"}));
    EXPECT_EQ(ExportsOfShape(twice, kScsiSearch), (std::vector<std::string_view>{twice[0], twice[1]}));

    // A member function, or one with more after the tail, is no candidate.
    const std::vector<std::string> none{"?GetZ9CDROMHandle@C@@SAXAAVCPtrArray@@@Z", "GetZ9CDROMHandleEx"};
    const PrefixChoice missing = ChoosePrefix(none, kScsiLists);
    EXPECT_EQ(missing.outcome, PrefixChoice::Outcome::Missing);
    EXPECT_EQ(missing.missing, (std::vector<const EntryPoint*>{&kScsiSearch}));
}

TEST(PrefixChoice, TheUvcSearchAndCloseShareTheirPrefix) {
    const std::vector<std::string> paired{"CloseTarn7UVCHandle", "GetTarn7UVCHandle", "UVC_I2CM_Read"};
    EXPECT_EQ(ChoosePrefix(paired, kUvcLists).prefix, "Tarn7");

    // Two searches, one close: the close's prefix pairs them.
    const std::vector<std::string> onePair{"CloseBUVCHandle", "GetAUVCHandle", "GetBUVCHandle"};
    EXPECT_EQ(ChoosePrefix(onePair, kUvcLists).outcome, PrefixChoice::Outcome::Chosen);
    EXPECT_EQ(ChoosePrefix(onePair, kUvcLists).prefix, "B");

    // Each shape has an export here, so nothing is missing, yet Tarn7 and Bridge do not agree.
    // That is reported as NoCommon, apart from Missing.
    const std::vector<std::string> apart{"CloseTarn7UVCHandle", "GetBridgeUVCHandle"};
    EXPECT_EQ(ChoosePrefix(apart, kUvcLists).outcome, PrefixChoice::Outcome::NoCommon);

    const std::vector<std::string> noClose{"GetBridgeUVCHandle"};
    const PrefixChoice missing = ChoosePrefix(noClose, kUvcLists);
    EXPECT_EQ(missing.outcome, PrefixChoice::Outcome::Missing);
    EXPECT_EQ(missing.missing, (std::vector<const EntryPoint*>{&kUvcClose}));
}

// SettleByPeer takes a candidate when it is the one prefix that both libraries hold. Bridge and
// Tarn7 against Bridge gives Bridge; against both, or against none of them, it gives no answer.
// The peer's empty prefix matches just an empty candidate and is no wildcard.
TEST(PrefixChoice, SeveralAreSettledOnlyByTheOtherLibrarysOne) {
    const std::vector<std::string> two{"GetBridgeCDROMHandle", "GetTarn7CDROMHandle"};
    const PrefixChoice choice = ChoosePrefix(two, kScsiLists);
    ASSERT_EQ(choice.outcome, PrefixChoice::Outcome::Ambiguous);
    EXPECT_EQ(choice.candidates, (std::vector<std::string>{"Bridge", "Tarn7"}));

    const std::vector<std::string> uvc{"CloseBridgeUVCHandle", "GetBridgeUVCHandle"};
    EXPECT_EQ(SettleByPeer(choice.candidates, PrefixesOf(uvc, kUvcSearch)), "Bridge");
    EXPECT_EQ(SettleByPeer(choice.candidates, std::vector<std::string>{""}), std::nullopt);
    EXPECT_EQ(SettleByPeer(choice.candidates, std::vector<std::string>{}), std::nullopt);
    EXPECT_EQ(SettleByPeer(choice.candidates, std::vector<std::string>{"Tarn7", "Bridge"}), std::nullopt)
        << "the other library holds both: no help";
}

TEST(FindExport, TakesTheFirstNamingThatHasIt) {
    // The decorated name stands first on purpose: the result must follow the order plain,
    // __stdcall, decorated, and not the order of the list.
    const std::vector<std::string> all{"?Scsi_I2CM_Read@@YAHPAXEEIGPAE@Z", "Scsi_I2CM_Read",
                                       "_Scsi_I2CM_Read@24"};
    const ExportChoice plain = FindExport(all, "Scsi_I2CM_Read", Role::Transfer, 4);
    EXPECT_EQ(plain.outcome, ExportChoice::Outcome::Found);
    EXPECT_EQ(plain.exportName, "Scsi_I2CM_Read");
    EXPECT_EQ(plain.naming, Naming::Plain);

    const ExportChoice stdcall =
        FindExport(std::vector<std::string>{all[0], all[2]}, "Scsi_I2CM_Read", Role::Transfer, 4);
    EXPECT_EQ(stdcall.outcome, ExportChoice::Outcome::Found);
    EXPECT_EQ(stdcall.naming, Naming::Stdcall);

    const ExportChoice decorated =
        FindExport(std::vector<std::string>{all[0]}, "Scsi_I2CM_Read", Role::Transfer, 4);
    EXPECT_EQ(decorated.outcome, ExportChoice::Outcome::Found);
    EXPECT_EQ(decorated.naming, Naming::Decorated);
    // The H after YA encodes int, which yields a signed 32-bit return.
    EXPECT_EQ(decorated.call, (CallShape{.returns = {ReturnKind::Signed, 32, "int"}}));
    EXPECT_EQ(plain.call, CallShape{}) << "a plain name gives no return type";

    EXPECT_EQ(FindExport(all, "UVC_I2CM_Read", Role::Transfer, 4).outcome, ExportChoice::Outcome::Missing);
    // An empty name is looked up like another and found missing; it does not match the first
    // export.
    EXPECT_EQ(FindExport(all, "", Role::Transfer, 4).outcome, ExportChoice::Outcome::Missing);
}

// The last argument is the pointer size, which is also the size of an argument slot. A transfer
// has six slots, so 6 x 4 = 24 bytes; the UVC search has three, so 12; the close has one, so 4.
TEST(FindExport, AStdcallNameMustCountTheCallsBytes) {
    const std::vector<std::string> x86{"_Scsi_I2CM_Read@24", "_GetXUVCHandle@12", "_CloseXUVCHandle@4"};
    EXPECT_EQ(FindExport(x86, "Scsi_I2CM_Read", Role::Transfer, 4).outcome, ExportChoice::Outcome::Found);
    EXPECT_EQ(FindExport(x86, "GetXUVCHandle", Role::UvcSearch, 4).outcome, ExportChoice::Outcome::Found);
    EXPECT_EQ(FindExport(x86, "CloseXUVCHandle", Role::UvcClose, 4).outcome, ExportChoice::Outcome::Found);

    // The x64 call passes 8-byte slots: 24 bytes are another function.
    const ExportChoice refused = FindExport(x86, "Scsi_I2CM_Read", Role::Transfer, 8);
    EXPECT_EQ(refused.outcome, ExportChoice::Outcome::Refused);
    EXPECT_EQ(refused.exportName, "_Scsi_I2CM_Read@24");
    // Six slots of 8 bytes make the 48. The text names both counts, so a mismatch can be
    // understood from the message alone.
    EXPECT_EQ(refused.refusal, "its name counts 24 bytes of arguments, where the tool passes 48");

    // The right count under another export of the name is taken.
    const std::vector<std::string> both{"_Scsi_I2CM_Read@20", "_Scsi_I2CM_Read@24"};
    // A refused export does not end the search: @20 is passed over and @24 is taken, although @20
    // comes first.
    EXPECT_EQ(FindExport(both, "Scsi_I2CM_Read", Role::Transfer, 4).exportName, "_Scsi_I2CM_Read@24");
    // ... and a C++ name before an __stdcall one of another count.
    const std::vector<std::string> cpp{"?Scsi_I2CM_Read@@YAHPAXEEIGPAE@Z", "_Scsi_I2CM_Read@20"};
    // A __stdcall name normally goes before a decorated one, but only if its count fits; 20 is not
    // 24, so the decorated name wins.
    EXPECT_EQ(FindExport(cpp, "Scsi_I2CM_Read", Role::Transfer, 4).naming, Naming::Decorated);
}

TEST(FindExport, AC__NameIsTakenOnlyWhenItsSignatureFits) {
    // This encodes a function that returns void and takes a reference to std::vector of void*. The
    // E in AEA and PEA marks 64-bit pointers, which is why the same text fits a pointer size of 8
    // and not of 4.
    const std::vector<std::string> list{
        "?GetXCDROMHandle@@YAXAEAV?$vector@PEAXV?$allocator@PEAX@std@@@std@@@Z"};
    const ExportChoice vector = FindExport(list, "GetXCDROMHandle", Role::ScsiSearch, 8);
    EXPECT_EQ(vector.outcome, ExportChoice::Outcome::Found);
    // Both layouts stay possible because a debug and a release std::vector have the same decorated
    // name though they differ in memory.
    EXPECT_EQ(vector.call.listLayouts, ListLayouts::Only(ListLayout::Vector).With(ListLayout::DebugVector));
    // The same name read for 32-bit pointers is refused.
    const ExportChoice x86 = FindExport(list, "GetXCDROMHandle", Role::ScsiSearch, 4);
    EXPECT_EQ(x86.outcome, ExportChoice::Outcome::Refused);
    EXPECT_EQ(x86.exportName, list[0]);
    EXPECT_FALSE(x86.refusal.empty());

    // One takes a CPtrArray reference, the other a void pointer. With two decorated exports of one
    // identifier there is no single function to call, so both are returned and neither is picked.
    const std::vector<std::string> overloads{"?GetXCDROMHandle@@YAXAAVCPtrArray@@@Z",
                                             "?GetXCDROMHandle@@YAXPAX@Z"};
    const ExportChoice overloaded = FindExport(overloads, "GetXCDROMHandle", Role::ScsiSearch, 4);
    EXPECT_EQ(overloaded.outcome, ExportChoice::Outcome::Overloaded);
    EXPECT_EQ(overloaded.overloads, (std::vector<std::string_view>{overloads[0], overloads[1]}));
}

TEST(EntryPointNames, AreMadeOnlyFromHeadPrefixAndTail) {
    EXPECT_EQ(NameWith(kScsiSearch, "Tarn7"), "GetTarn7CDROMHandle");
    EXPECT_EQ(NameWith(kUvcClose, ""), "CloseUVCHandle");
    // An entry point found by its name alone ignores the prefix given.
    EXPECT_EQ(NameWith(kScsiRead, "Tarn7"), "Scsi_I2CM_Read");
    EXPECT_EQ(Pattern(kUvcSearch), "Get*UVCHandle");
    EXPECT_EQ(Pattern(kUvcWrite), "UVC_I2CM_Write");
    // The number after the @ is slots times pointer size: one slot for the SCSI search gives 4,
    // three for the UVC search 12, six for a transfer 24, or 48 with 8-byte pointers.
    EXPECT_EQ(StdcallName(NameWith(kScsiSearch, "X"), Role::ScsiSearch, 4), "_GetXCDROMHandle@4");
    EXPECT_EQ(StdcallName("GetXUVCHandle", Role::UvcSearch, 4), "_GetXUVCHandle@12");
    EXPECT_EQ(StdcallName("Scsi_I2CM_Read", Role::Transfer, 4), "_Scsi_I2CM_Read@24");
    EXPECT_EQ(StdcallName("CloseXUVCHandle", Role::UvcClose, 8), "_CloseXUVCHandle@8");
    EXPECT_EQ(StdcallName("UVC_I2CM_Write", Role::Transfer, 8), "_UVC_I2CM_Write@48");
}

TEST(ExportsShown, ThoseWithTheNameElseTheFirstOnes) {
    std::vector<std::string> exports{"?Scsi_I2CM_Read@Bridge@@SAHPEAX@Z", "GetBridgeCDROMHandleEx"};
    // With the two names above this makes 27 exports, more than the 20 shown by default. The list
    // must be complete before the calls below, whose results are views into its strings.
    for (int i = 1; i <= 25; ++i) {
        exports.push_back("Other" + std::to_string(i));
    }

    const ExportsShown withName = ExportsToShow(exports, SearchText(kScsiSearch));
    EXPECT_TRUE(withName.containName);
    // A name need not be callable to be shown: this one has more after the tail, so the prefix
    // search would refuse it.
    EXPECT_EQ(withName.names, (std::vector<std::string_view>{"GetBridgeCDROMHandleEx"}));
    EXPECT_EQ(withName.of, 1u);

    const ExportsShown first = ExportsToShow(exports, "Scsi_I2CM_Write");
    EXPECT_FALSE(first.containName);
    ASSERT_EQ(first.names.size(), 20u);
    EXPECT_EQ(first.names.front(), exports[0]);
    EXPECT_EQ(first.names.back(), exports[19]);
    // What is counted depends on containName: the matching exports if there are any, otherwise the
    // whole list, here 27.
    EXPECT_EQ(first.of, exports.size());

    const ExportsShown capped = ExportsToShow(exports, "Other", 3);
    EXPECT_TRUE(capped.containName);
    EXPECT_EQ(capped.names, (std::vector<std::string_view>{"Other1", "Other2", "Other3"}));
    // The limit of 3 shortens names but not the count, so a message can still say 3 of 25.
    EXPECT_EQ(capped.of, 25u);

    EXPECT_TRUE(ExportsToShow({}, "Scsi_I2CM_Write").names.empty());
}

TEST(ShownName, CutsAVeryLongNameShortAndSaysItsLength) {
    EXPECT_EQ(ShownName("GetXCDROMHandle"), "GetXCDROMHandle");
    // The part before the V's has 24 characters, hence 30024 in all. The shown text keeps the
    // first 160, which are those 24 and 136 V's.
    const std::string longName = "?GetXCDROMHandle@@YAXAAV" + std::string(30000, 'V');
    EXPECT_EQ(ShownName(longName), longName.substr(0, 160) + "... (30024 characters)");
}

}  // namespace
}  // namespace device
