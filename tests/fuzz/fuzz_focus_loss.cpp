// The focus-loss rule against its statement: the result is the text itself,
// "0" or "255"; it is the text itself exactly when the text reads as 0 to 255
// (and is not empty, where empty texts become "0"); applying the rule again
// changes nothing; and the two pages' variants differ only on the empty text.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "settings/FocusLoss.h"
#include "settings/ValueParse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using settings::EmptyText;
    using settings::TextAfterFocusLoss;
    const std::wstring text = fuzz::Utf16Units(data, size);

    for (const EmptyText empty : {EmptyText::Kept, EmptyText::Zero}) {
        const std::wstring after = TextAfterFocusLoss(text, empty);
        FUZZ_CHECK(after == text || after == L"0" || after == L"255");
        const std::int32_t value = settings::ParseValue(text);
        const bool stays = value >= 0 && value <= 255 && !(text.empty() && empty == EmptyText::Zero);
        FUZZ_CHECK((after == text) == stays);
        FUZZ_CHECK(TextAfterFocusLoss(after, empty) == after);
        const std::int32_t afterValue = settings::ParseValue(after);
        FUZZ_CHECK(afterValue >= 0 && afterValue <= 255);
    }
    if (!text.empty()) {
        FUZZ_CHECK(TextAfterFocusLoss(text, EmptyText::Kept) == TextAfterFocusLoss(text, EmptyText::Zero));
    }
    return 0;
}
