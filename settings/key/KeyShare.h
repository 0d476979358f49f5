// The share of colours or pixels that a range keys, as the window and
// qrt48ctl say it: "Keys 2.31 % of all colours". Two decimals, rounded to the
// nearest; a share that is neither none nor all never reads as 0.00 % or
// 100.00 %, so one keyed colour is never hidden.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

// "2.31 %", "under 0.01 %", "over 99.99 %", "0 %", "100 %"; "0 %" when
// `whole` is 0. `part` at most `whole`, which is below 2^48.
std::string PercentText(std::uint64_t part, std::uint64_t whole);

// The same share as a number for JSON: 2.31, 0.01 for "under 0.01 %", 99.99
// for "over 99.99 %", 0 and 100.
double PercentNumber(std::uint64_t part, std::uint64_t whole);

// Of the 16,777,216 RGB colours: "Keys 2.31 % of all colours", "Keys no
// colour", "Keys all colours".
std::string ColourShareText(std::uint32_t keyedColours);

// Of a picture's pixels: "Keys 12.50 % of the picture's pixels", "Keys none
// of the picture's pixels", "Keys all of the picture's pixels".
std::string PictureShareText(std::uint64_t keyedPixels, std::uint64_t pixels);

}  // namespace settings
