// The two settings of a fit as the key preview's boxes take them: the trim
// ("leave out the lowest and highest P % of each component"), which qrt48ctl
// fit --trim takes the same way, and the margin.
#pragma once

#include <optional>
#include <string_view>

namespace settings {

// Decimal digits, optionally followed by a point and one or two more digits
// ("1", "0.5", "12.25"), at least 0 and below 50: a fit takes the trim to a
// hundredth of a percent, so a third decimal would be dropped unseen. Nothing
// for any other text: empty, a sign, blanks, a comma, "1.", ".5", "1e1".
std::optional<double> ParseTrimPercent(std::wstring_view text);

// The subject's share that a fit may key ("the holes"), as the key preview's
// box and qrt48ctl fit --holes take it: the same form as the trim, from 0 to
// 100 both included.
std::optional<double> ParseHolesPercent(std::wstring_view text);

// Decimal digits only, 0 to 255 (leading zeros allowed). Nothing for any
// other text, the empty one included: a margin box left empty is not 0.
std::optional<int> ParseMarginText(std::wstring_view text);

}  // namespace settings
