/*
 * Prints each line of the benchmark's report either as readable text or as a tab-separated record,
 * as chosen once at construction. The goal calls also keep two running counts, which the summary
 * prints, so it has to come after the last goal. Format and RatioWithSpread build the strings that
 * callers pass in as fields.
 */
#include "BenchReport.h"

#include "BenchClock.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// A tab or a line end inside a field would split the record.
void Report::Record(std::initializer_list<std::string> fields) const {
    std::string line;
    for (const std::string& field : fields) {
        // The tab depends on the line so far being non-empty, so the first field must not be
        // empty; callers pass a fixed kind word there. A later empty field still gets its tab and
        // keeps its column.
        if (!line.empty()) {
            line += '\t';
        }
        for (const char c : field) {
            line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
        }
    }
    std::printf("%s\n", line.c_str());
}

void Report::Title(const std::string& title) {
    if (m_output == Output::Records) {
        Record({"title", title});
    } else {
        std::printf("%s\n", title.c_str());
    }
}

void Report::Section(const std::string& title) {
    if (m_output == Output::Records) {
        Record({"section", title});
    } else {
        std::printf("\n%s\n", title.c_str());
    }
}

void Report::Goal(const std::string& figure, const std::string& measured, const std::string& goal, bool met) {
    ++m_goals;
    m_met += met ? 1 : 0;
    if (m_output == Output::Records) {
        Record({"goal", figure, measured, goal, met ? "met" : "not met"});
    } else {
        std::printf("  %-42s %-40s goal %-22s %s\n", figure.c_str(), measured.c_str(), goal.c_str(),
                    met ? "met" : "NOT MET");
    }
}

void Report::NotMeasured(const std::string& figure, const std::string& goal, const std::string& why) {
    // Raises the total but not the met count: one met goal and one unmeasured give "1 of 2".
    ++m_goals;
    if (m_output == Output::Records) {
        Record({"goal", figure, why, goal, "not measured"});
    } else {
        std::printf("  %-42s %-40s goal %-22s not measured\n", figure.c_str(), why.c_str(), goal.c_str());
    }
}

void Report::Info(const std::string& line) {
    if (m_output == Output::Records) {
        Record({"info", line});
    } else {
        std::printf("  %s\n", line.c_str());
    }
}

void Report::Summary() const {
    if (m_output == Output::Records) {
        Record({"summary", std::to_string(m_met), std::to_string(m_goals)});
    } else {
        std::printf("\nbench: %d of %d goals met\n", m_met, m_goals);
    }
    // Output to a pipe or file is buffered in blocks, so this pushes out what is still held.
    std::fflush(stdout);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf only measures and uses up the list it is given, so it gets a copy and
    // the second pass still has the original.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // One more than the length, for the terminator: "x1.23" needs 6 chars. If measuring fails, the
    // length is negative and a single zero byte is left, which gives an empty string.
    std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    return std::string(text.data());
}

// Each %.*f takes two arguments, an int precision and then the double, so `decimals` is passed
// before each value.
std::string RatioWithSpread(const PairRatios& ratios, int decimals) {
    return Format("x%.*f (x%.*f to x%.*f)", decimals, ratios.median, decimals, ratios.low, decimals,
                  ratios.high);
}

}  // namespace bench
