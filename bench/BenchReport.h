// The benchmark's output: one line per figure with its goal and whether it is
// met, and as the last line "bench: N of M goals met". As records, the same
// for scripts/bench.sh, which sets the runs of both builds side by side: one
// line each, its kind and its fields separated by tabs:
//   title   TEXT
//   section TEXT
//   info    TEXT
//   goal    FIGURE  MEASURED  GOAL  met|not met|not measured  (MEASURED: why, when not measured)
//   summary MET  GOALS
#pragma once

#include <initializer_list>
#include <string>

namespace bench {

struct PairRatios;

enum class Output { Text, Records };

class Report {
public:
    explicit Report(Output output = Output::Text) : m_output(output) {}

    void Title(const std::string& title);
    void Section(const std::string& title);
    // A figure with a goal; `met` decides the count.
    void Goal(const std::string& figure, const std::string& measured, const std::string& goal, bool met);
    // A goal that this run could not measure: counted, never met.
    void NotMeasured(const std::string& figure, const std::string& goal, const std::string& why);
    // A figure for context, without a goal.
    void Info(const std::string& line);
    void Summary() const;

private:
    void Record(std::initializer_list<std::string> fields) const;

    Output m_output;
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
