// The benchmark's output: one line per figure with its goal and whether it is
// met, and as the last line "bench: N of M goals met".
#pragma once

#include <string>

namespace bench {

struct PairRatios;

class Report {
public:
    void Section(const std::string& title);
    // A figure with a goal; `met` decides the count.
    void Goal(const std::string& figure, const std::string& measured, const std::string& goal, bool met);
    // A goal that this run could not measure: counted, never met.
    void NotMeasured(const std::string& figure, const std::string& goal, const std::string& why);
    // A figure for context, without a goal.
    void Info(const std::string& line);
    void Summary() const;

private:
    int m_goals = 0;
    int m_met = 0;
};

// printf-style formatting into a std::string.
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// "x1.23 (x1.20 to x1.25)": the median of the pairs' ratios and, in brackets,
// their middle half.
std::string RatioWithSpread(const PairRatios& ratios, int decimals = 2);

}  // namespace bench
