#include "BenchReport.h"

#include "BenchClock.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace bench {

void Report::Section(const std::string& title) {
    std::printf("\n%s\n", title.c_str());
}

void Report::Goal(const std::string& figure, const std::string& measured, const std::string& goal, bool met) {
    ++m_goals;
    m_met += met ? 1 : 0;
    std::printf("  %-42s %-40s goal %-22s %s\n", figure.c_str(), measured.c_str(), goal.c_str(),
                met ? "met" : "NOT MET");
}

void Report::NotMeasured(const std::string& figure, const std::string& goal, const std::string& why) {
    ++m_goals;
    std::printf("  %-42s %-40s goal %-22s not measured\n", figure.c_str(), why.c_str(), goal.c_str());
}

void Report::Info(const std::string& line) {
    std::printf("  %s\n", line.c_str());
}

void Report::Summary() const {
    std::printf("\nbench: %d of %d goals met\n", m_met, m_goals);
    std::fflush(stdout);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    return std::string(text.data());
}

std::string RatioWithSpread(const PairRatios& ratios, int decimals) {
    return Format("x%.*f (x%.*f to x%.*f)", decimals, ratios.median, decimals, ratios.low, decimals,
                  ratios.high);
}

}  // namespace bench
