// What a C++ export's decorated name says of the function, checked against
// the call the program makes, for 32- and 64-bit decorations: the signatures
// it takes and what it learns from them, and those it refuses, with why.
#include "device/portable/DecoratedSignature.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/NamedCase.h"

namespace device {
namespace {

// The layouts a list parameter may turn out to have. A void * says nothing of the list behind it,
// so every layout stays possible. A std::vector is expected to leave two, Vector and DebugVector,
// since the same decorated name must stand for both.
const ListLayouts kAll = ListLayouts::All();
const ListLayouts kPtrArray = ListLayouts::Only(ListLayout::PtrArray);
const ListLayouts kVectors = ListLayouts::Only(ListLayout::Vector).With(ListLayout::DebugVector);

// One signature that must be accepted, together with the call description expected from it. Rows
// name only the members of call that matter to them; the rest keep CallShape's defaults, and the
// test compares those too.
struct TakenCase {
    const char* signature;  // after "?NAME@@"
    Role role;
    // The pointer width in bytes, 4 or 8. It is passed to the check as an argument, so a single
    // build of the tests covers both 32-bit and 64-bit names.
    unsigned width;
    CallShape call;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing row, so it
// has to stay in the namespace of TakenCase. The width is printed in bits, so 4 appears as 32.
void PrintTo(const TakenCase& c, std::ostream* out) {
    *out << c.signature << " at " << c.width * 8 << " bits";
}

// The commonest expectation: a signed value 32 bits wide, named "int". The name is part of what is
// compared, so two types of equal size and sign are still told apart.
constexpr ReturnType kInt{ReturnKind::Signed, 32, "int"};

// Grouped by what the signature teaches the caller. Transfer rows vary the parameter types and the
// return type, list rows vary the layouts, and UvcSearch rows add the kind of ID text. The same
// function appears at both widths where its pointers are written differently, as in the first and
// third rows: PAX at width 4, PEAX at width 8.
const TakenCase kTaken[] = {
    // The transfers: int (void *, unsigned char, unsigned char, unsigned
    // int, unsigned short, unsigned char *), __cdecl and __stdcall.
    {"YAHPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = kInt}},
    {"YGHPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = kInt}},
    {"YAHPEAXEEIGPEAE@Z", Role::Transfer, 8, {.returns = kInt}},
    // Each parameter's other types: a handle of pointer width or any data
    // pointer, char and signed char bytes, long index, short length, char
    // and const unsigned char buffers.
    {"YAHIDCJFPAD@Z", Role::Transfer, 4, {.returns = kInt}},
    {"YAH_KEEKGPEBE@Z", Role::Transfer, 8, {.returns = kInt}},
    {"YAHPEAVCDevice@@EEIGPEAE@Z", Role::Transfer, 8, {.returns = kInt}},
    {"YAHPAPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = kInt}},
    // A void * buffer after a void * handle: "0" repeats the first parameter.
    {"YAHPAXEEIG0@Z", Role::Transfer, 4, {.returns = kInt}},
    // The return type decides how the returned value is read.
    {"YA_NPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = {ReturnKind::Bool, 8, "bool"}}},
    {"YAXPEAXEEIGPEAE@Z", Role::Transfer, 8, {.returns = {ReturnKind::Void, 0, "void"}}},
    {"YAEPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = {ReturnKind::Unsigned, 8, "unsigned char"}}},
    {"YADPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = {ReturnKind::Signed, 8, "char"}}},
    {"YAFPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = {ReturnKind::Signed, 16, "short"}}},
    {"YAGPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = {ReturnKind::Unsigned, 16, "unsigned short"}}},
    {"YAKPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = {ReturnKind::Unsigned, 32, "unsigned long"}}},
    {"YA_JPEAXEEIGPEAE@Z", Role::Transfer, 8, {.returns = {ReturnKind::Signed, 64, "__int64"}}},
    {"YA_KPAXEEIGPAE@Z", Role::Transfer, 4, {.returns = {ReturnKind::Unsigned, 64, "unsigned __int64"}}},
    // The list functions: the list's type decides its layout.
    {"YAXAAVCPtrArray@@@Z", Role::ScsiSearch, 4, {.listLayouts = kPtrArray}},
    {"YAXAEAVCPtrArray@@@Z", Role::ScsiSearch, 8, {.listLayouts = kPtrArray}},
    {"YGXPAVCPtrArray@@@Z", Role::ScsiSearch, 4, {.listLayouts = kPtrArray}},
    {"YAXABVCPtrArray@@@Z", Role::UvcClose, 4, {.listLayouts = kPtrArray}},
    {"YAXAAV?$vector@PAXV?$allocator@PAX@std@@@std@@@Z", Role::ScsiSearch, 4, {.listLayouts = kVectors}},
    {"YAXAEAV?$vector@PEAXV?$allocator@PEAX@std@@@std@@@Z", Role::UvcClose, 8, {.listLayouts = kVectors}},
    {"YAXPEAU?$vector@PEAXU?$allocator@PEAX@std@@@std@@@Z", Role::ScsiSearch, 8, {.listLayouts = kVectors}},
    {"YAXPAX@Z", Role::ScsiSearch, 4, {.listLayouts = kAll}},
    // Whatever a list function returns, as long as it does not change the call.
    {"YA_NAAVCPtrArray@@@Z", Role::ScsiSearch, 4, {.listLayouts = kPtrArray}},
    {"YAHAEAVCPtrArray@@@Z", Role::UvcClose, 8, {.listLayouts = kPtrArray}},
    {"YAPAXAAVCPtrArray@@@Z", Role::ScsiSearch, 4, {.listLayouts = kPtrArray}},
    // The UVC search: 8-bit ID texts as the contract says, or UTF-16 ones.
    {"YAXAAVCPtrArray@@PBD1@Z", Role::UvcSearch, 4, {.listLayouts = kPtrArray}},
    {"YAXAEAVCPtrArray@@PEBD1@Z", Role::UvcSearch, 8, {.listLayouts = kPtrArray}},
    {"YAXAAVCPtrArray@@PAD1@Z", Role::UvcSearch, 4, {.listLayouts = kPtrArray}},
    {"YAXAAVCPtrArray@@PBEPAE@Z", Role::UvcSearch, 4, {.listLayouts = kPtrArray}},
    {"YAXAAVCPtrArray@@PB_W1@Z", Role::UvcSearch, 4, {.listLayouts = kPtrArray, .idTexts = IdTexts::Wide}},
    {"YAXAEAVCPtrArray@@PEB_W1@Z", Role::UvcSearch, 8, {.listLayouts = kPtrArray, .idTexts = IdTexts::Wide}},
    {"YAXPAXPBG1@Z", Role::UvcSearch, 4, {.listLayouts = kAll, .idTexts = IdTexts::Wide}},
};

// Empty on purpose: it only ties the parameter type TakenCase to the tests written with TEST_P.
class TakenSignature : public ::testing::TestWithParam<TakenCase> {};

TEST_P(TakenSignature, FitsTheCallAndSaysHowToMakeIt) {
    const TakenCase& c = GetParam();
    const SignatureCheck check = CheckSignature(c.signature, c.role, c.width);
    // This must be an ASSERT, since the lines below dereference call, which is undefined on an
    // empty optional. On failure the refusal explains why the signature was turned down.
    ASSERT_TRUE(check.call.has_value()) << check.refusal;
    // All three results are checked for every role. For a transfer this means that the list
    // layouts and ID texts must stay at their defaults, and for a list function that the return
    // type must, even where the signature returns bool or int.
    EXPECT_EQ(check.call->listLayouts, c.call.listLayouts);
    EXPECT_EQ(check.call->idTexts, c.call.idTexts);
    EXPECT_EQ(check.call->returns, c.call.returns);
    // The refusal text is filled only when a signature is refused.
    EXPECT_EQ(check.refusal, "");
}

// No name generator is given, so GoogleTest numbers these tests by their row. Inserting a row
// shifts the numbers of those after it, which matters to a filter that picks one by number.
INSTANTIATE_TEST_SUITE_P(Signatures, TakenSignature, ::testing::ValuesIn(kTaken));

// One signature that must be refused, with the reason expected. The struct is an aggregate with a
// base, so the first string of each row initialises NamedCase and the remaining values follow in
// the order of the members.
struct RefusedCase : named_cases::NamedCase {
    // A std::string, unlike the plain pointer in TakenCase, because the nesting rows build their
    // text at run time and the row has to own it.
    std::string signature;
    Role role;
    unsigned width;
    // Only the beginning of the message expected. Rows may stop early, as "it is __vectorcall"
    // does, but none may be empty, because an empty beginning would match any message.
    const char* refusal;
};

// Joins the copies with nothing between them; zero times gives an empty string.
std::string Repeated(const std::string& text, unsigned times) {
    std::string repeated;
    for (unsigned i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// D<D<...<int>...>> `depth` templates deep, as a class.
std::string Nested(unsigned depth) {
    // Nested(2), for example, gives V?$D@V?$D@H@@@@: two openings, the int, then two closings. The
    // result begins with V for any depth above zero. Callers whose own prefix already ends in V
    // drop that letter with substr(1), or it would stand there twice.
    return Repeated("V?$D@", depth) + "H" + Repeated("@@", depth);
}

// Most rows break one thing in a signature that would otherwise fit, so that the message can be
// traced to a single cause. The expected texts also fix how many arguments each role passes: 6 for
// a transfer, 1 for a list search. Pointer width is judged against the row's own width, so the
// same spelling can be right at 8 and refused at 4. The last rows feed in thousands of levels,
// where a reader that recursed without a limit could exhaust the stack; they must come back with
// an ordinary refusal.
const RefusedCase kRefused[] = {
    // A transfer with other parameters than the six the call passes.
    {"ListForAHandle", "YAHAAVCPtrArray@@EEIGPAE@Z", Role::Transfer, 4,
     "parameter 1, the handle, must be a data pointer or a 32-bit integer"},
    {"ClassHandle", "YAHVCDevice@@EEIGPEAE@Z", Role::Transfer, 8,
     "parameter 1, the handle, must be a data pointer or a 64-bit integer"},
    {"HandleOfThirtyTwoBitsOnX64", "YAHHEEIGPEAE@Z", Role::Transfer, 8,
     "parameter 1, the handle, must be a data pointer or a 64-bit integer"},
    {"FunctionPointerHandle", "YAHP6AXXZEEIGPAE@Z", Role::Transfer, 4,
     "the tool cannot read its decorated name"},
    {"SevenParameters", "YAHPAXEEIGPAEH@Z", Role::Transfer, 4, "it takes 7 parameters; the tool passes 6"},
    {"ThreeParameters", "YAHPAXEE@Z", Role::Transfer, 4, "it takes 3 parameters; the tool passes 6"},
    {"WideSlaveAddress", "YAHPAXGEIGPAE@Z", Role::Transfer, 4,
     "parameter 2, the slave address, must be unsigned char, char or signed char"},
    {"FloatIndex", "YAHPAXEEMGPAE@Z", Role::Transfer, 4,
     "parameter 4, the register index, must be unsigned int, int, unsigned long or long"},
    {"SixtyFourBitIndex", "YAHPEAXEE_KGPEAE@Z", Role::Transfer, 8,
     "parameter 4, the register index, must be unsigned int, int, unsigned long or long"},
    {"IntLength", "YAHPAXEEIHPAE@Z", Role::Transfer, 4,
     "parameter 5, the length, must be unsigned short or short"},
    {"IntBuffer", "YAHPAXEEIGPAH@Z", Role::Transfer, 4,
     "parameter 6, the buffer, must be unsigned char *, char * or void *"},
    {"BufferByReference", "YAHPAXEEIGAAE@Z", Role::Transfer, 4,
     "parameter 6, the buffer, must be unsigned char *, char * or void *"},
    {"DoubleReturned", "YANPAXEEIGPAE@Z", Role::Transfer, 4,
     "its return type must be an integer type, bool or void"},
    {"PointerReturned", "YAPAXPAXEEIGPAE@Z", Role::Transfer, 4,
     "its return type must be an integer type, bool or void"},
    {"ClassReturned", "YA?AVCString@@PAXEEIGPAE@Z", Role::Transfer, 4,
     "its return type must be an integer type, bool or void"},
    // Conventions the call does not survive, and argument lists it cannot make.
    {"Fastcall", "YIHPAXEEIGPAE@Z", Role::Transfer, 4,
     "it is __fastcall: the tool calls only __cdecl and __stdcall functions"},
    {"Vectorcall", "YQXAAVCPtrArray@@@Z", Role::ScsiSearch, 4, "it is __vectorcall"},
    {"Variadic", "YAXAAVCPtrArray@@ZZ", Role::ScsiSearch, 4, "it takes a variable argument list"},
    {"NoParameters", "YAXXZ", Role::ScsiSearch, 4, "it takes 0 parameters; the tool passes 1"},
    // Pointers of the other architecture's width.
    {"ThirtyTwoBitPointerOnX64", "YAHPAXEEIGPEAE@Z", Role::Transfer, 8,
     "parameter 1, the handle, is a 32-bit pointer, where this build passes 64-bit ones"},
    {"SixtyFourBitPointerOnX86", "YAXAEAVCPtrArray@@@Z", Role::ScsiSearch, 4,
     "parameter 1, the handle list, is a 64-bit pointer, where this build passes 32-bit ones"},
    // Lists of other types.
    {"VectorOfInts", "YAXAAV?$vector@HV?$allocator@H@std@@@std@@@Z", Role::ScsiSearch, 4,
     "parameter 1, the handle list, is a list of another type"},
    {"CArray", "YAXAEAV?$CArray@PEAXPEAX@@@Z", Role::ScsiSearch, 8,
     "parameter 1, the handle list, is a list of another type"},
    {"VendorsOwnStruct", "YAXAAUHandleList@@@Z", Role::UvcClose, 4,
     "parameter 1, the handle list, is a list of another type"},
    {"PtrArrayOfAnotherName", "YAXAAVCPtrArrayEx@@@Z", Role::ScsiSearch, 4,
     "parameter 1, the handle list, is a list of another type"},
    {"VectorOfTheOtherWidth", "YAXAAV?$vector@PEAXV?$allocator@PEAX@std@@@std@@@Z", Role::ScsiSearch, 4,
     "parameter 1, the handle list, is a list of another type"},
    {"IntPointer", "YAXPAH@Z", Role::ScsiSearch, 4,
     "parameter 1, the handle list, must be a reference or pointer to a CPtrArray or a std::vector<void *>, "
     "or a void *"},
    {"ListByValue", "YAXVCPtrArray@@@Z", Role::ScsiSearch, 4,
     "parameter 1, the handle list, must be a reference or pointer"},
    {"ListFunctionReturningAClass", "YA?AVCString@@AAVCPtrArray@@@Z", Role::ScsiSearch, 4,
     "its return type must be void, an integer, bool, an enum or a pointer"},
    {"ListFunctionReturningADouble", "YANAAVCPtrArray@@@Z", Role::ScsiSearch, 4,
     "its return type must be void, an integer, bool, an enum or a pointer"},
    // UVC searches whose IDs the program cannot give.
    {"CStringIds", "YAXAAVCPtrArray@@V?$CStringT@DV?$StrTraitMFC_DLL@DV?$ChTraitsCRT@D@ATL@@@@@ATL@@1@Z",
     Role::UvcSearch, 4,
     "parameter 2, the vendor ID, is a class (such as CString or std::string), which the tool cannot make "
     "for the library's runtime"},
    {"StdStringReferenceIds",
     "YAXAEAVCPtrArray@@AEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@1@Z",
     Role::UvcSearch, 8, "parameter 2, the vendor ID, is a class"},
    {"WordIds", "YAXAAVCPtrArray@@GG@Z", Role::UvcSearch, 4,
     "parameter 2, the vendor ID, must be a char or wchar_t text pointer"},
    {"IntPointerProductId", "YAXAAVCPtrArray@@PBDPBH@Z", Role::UvcSearch, 4,
     "parameter 3, the product ID, must be a char or wchar_t text pointer"},
    {"MixedIds", "YAXAAVCPtrArray@@PBDPB_W@Z", Role::UvcSearch, 4,
     "its vendor and product IDs are texts of different kinds (char and wchar_t)"},
    // Names the reading stops at.
    {"CutShort", "YAHPAXEEIGPAE", Role::Transfer, 4, "the tool cannot read its decorated name"},
    {"TrailingText", "YAXAAVCPtrArray@@@Zjunk", Role::ScsiSearch, 4,
     "the tool cannot read its decorated name"},
    {"UnknownType", "YAX?XYZ@Z", Role::ScsiSearch, 4, "the tool cannot read its decorated name"},
    {"NotAFunction", "3HA", Role::ScsiSearch, 4, "it is not a function outside any class or namespace"},
    {"Empty", "", Role::ScsiSearch, 4, "it is not a function outside any class or namespace"},
    {"DeeplyNested", "YAXAAV" + Nested(6000).substr(1) + "@Z", Role::ScsiSearch, 4,
     "its decorated name nests types deeper than the tool reads (24 levels)"},
    {"DeepPointers", "YAX" + Repeated("PA", 3000) + "X@Z", Role::ScsiSearch, 4,
     "its decorated name nests types deeper than the tool reads"},
    {"PointersWithoutPointee", "YAX" + std::string(3000, 'P') + "@Z", Role::ScsiSearch, 4,
     "the tool cannot read its decorated name"},
};

// A second fixture is needed because a parameterised fixture is bound to one parameter type.
class RefusedSignature : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSignature, IsRefusedWithWhy) {
    const RefusedCase& c = GetParam();
    const SignatureCheck check = CheckSignature(c.signature, c.role, c.width);
    // A refused signature must leave no call description behind, so a caller can decide by
    // has_value alone.
    EXPECT_FALSE(check.call.has_value());
    // Cuts the actual message to the length of the expected beginning before comparing. substr
    // stops at the end of a shorter message, so a message that is too short fails the comparison
    // and does not throw. The full text is printed on failure.
    EXPECT_EQ(check.refusal.substr(0, std::string(c.refusal).size()), c.refusal) << check.refusal;
}

// Here the tests get their names from CaseName instead of row numbers. GoogleTest needs such names
// to be unique within the suite and made of letters, digits and underscores, which is why the rows
// are named like identifiers.
INSTANTIATE_TEST_SUITE_P(Signatures, RefusedSignature, ::testing::ValuesIn(kRefused),
                         named_cases::CaseName());

TEST(DecoratedSignature, ReadsNestingUpToItsDepthAndNoFurther) {
    // A list type a few templates deep is read to its end, and refused for
    // its type; one beyond the depth is refused unread.
    const std::string shallow = "YAXAAV" + Nested(kMaxTypeDepth - 4).substr(1) + "@Z";
    // The depth is counted from kMaxTypeDepth, so this case follows if the limit is changed. The
    // message is compared in full, unlike in the table above, which also fixes the ending that
    // tells the user which lists can be read.
    EXPECT_EQ(CheckSignature(shallow, Role::ScsiSearch, 4).refusal,
              "parameter 1, the handle list, is a list of another type: the tool reads only a CPtrArray or a "
              "std::vector<void *>");
    const std::string deep = "YAXAAV" + Nested(kMaxTypeDepth).substr(1) + "@Z";
    // As many templates as the limit, and the reference around them comes on top, so the name is
    // too deep. Searching for "deeper" tells this refusal from the one above, which complains of
    // the list's type.
    EXPECT_NE(CheckSignature(deep, Role::ScsiSearch, 4).refusal.find("deeper"), std::string::npos);
}

}  // namespace
}  // namespace device
