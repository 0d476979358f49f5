/*
 * Runs a table of texts through TextAfterFocusLoss, once for each way of treating an empty box,
 * and compares the text it returns. A number outside 0 to 255 is replaced by the nearer bound,
 * while a number in range keeps its exact spelling and text without a number is left alone. A last
 * test passes parts of a longer string, to show that nothing behind the view is read.
 */
#include "settings/FocusLoss.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace settings {
namespace {

struct FocusLossCase {
    const char* name;
    // The two expected texts differ only for the empty input; the mode has no effect on white
    // space or a lone sign.
    std::wstring text;
    std::wstring kept;  // EmptyText::Kept, as the chroma key page has it
    std::wstring zero;  // EmptyText::Zero, as the background colour page has it
};

std::vector<FocusLossCase> Cases() {
    const std::wstring nines(100000, L'9');
    const std::wstring letters(10000, L'x');
    // The number is read from the front, so 300ab becomes 255 but 12ab stays whole. The last row
    // gives its length of 5 because a string built from the pointer alone would end at the
    // embedded zero.
    return {
        {"empty", L"", L"", L"0"},
        {"zero", L"0", L"0", L"0"},
        {"in range", L"128", L"128", L"128"},
        {"the largest", L"255", L"255", L"255"},
        {"one above", L"256", L"255", L"255"},
        {"far above", L"4294967296", L"255", L"255"},
        {"100000 digits", nines, L"255", L"255"},
        {"minus one", L"-1", L"0", L"0"},
        {"far below", L"-99999999999", L"0", L"0"},
        {"minus zero stays", L"-0", L"-0", L"-0"},
        {"leading zeros stay", L"012", L"012", L"012"},
        {"leading zeros above", L"000300", L"255", L"255"},
        {"white space and sign stay", L" +7", L" +7", L" +7"},
        {"letters after a number stay", L"12ab", L"12ab", L"12ab"},
        {"letters after a large number", L"300ab", L"255", L"255"},
        {"white space alone stays", L"   ", L"   ", L"   "},
        {"sign alone stays", L"-", L"-", L"-"},
        {"letters stay", letters, letters, letters},
        {"full-width digits are not a number", L"\uFF13\uFF10\uFF10", L"\uFF13\uFF10\uFF10",
         L"\uFF13\uFF10\uFF10"},
        {"an embedded zero ends the number", std::wstring(L"300\0x", 5), L"255", L"255"},
    };
}

TEST(TextAfterFocusLoss, FollowsTheRuleForEitherPage) {
    for (const FocusLossCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextAfterFocusLoss(c.text, EmptyText::Kept), c.kept);
        EXPECT_EQ(TextAfterFocusLoss(c.text, EmptyText::Zero), c.zero);
    }
}

TEST(TextAfterFocusLoss, ReadsOnlyTheView) {
    const std::wstring_view text = L"25699";
    // Reading on past the two characters would find 25699 and give 255 instead of 25.
    EXPECT_EQ(TextAfterFocusLoss(text.substr(0, 2), EmptyText::Zero), L"25");
    EXPECT_EQ(TextAfterFocusLoss(text.substr(0, 3), EmptyText::Zero), L"255");
    EXPECT_EQ(TextAfterFocusLoss(text.substr(0, 0), EmptyText::Zero), L"0");
}

}  // namespace
}  // namespace settings
