// Time from the performance counter, the median of a set of figures, and the
// ratios of figures taken in turns with their floor.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double NowMs() {
    static const double kTicksPerMs = [] {
        LARGE_INTEGER frequency{};
        ::QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / kTicksPerMs;
}

template <typename Work>
double TimeMs(Work&& work) {
    const double start = NowMs();
    work();
    return NowMs() - start;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// A figure against its floor, the two taken in turns (A, B, A, B, ...) so that
// a spell of the machine's noise falls on both of a pair alike. The goal is
// judged by the median of the pairs' ratios, which a few disturbed pairs do
// not move; the middle half of them shows how far the noise spreads them.
struct PairRatios {
    double median = 0.0;
    double low = 0.0;   // the pairs' lower quartile
    double high = 0.0;  // and upper
    std::size_t pairs = 0;
};

// over[i] / under[i] for each pair; a pair whose floor is not above zero is no figure.
inline PairRatios RatiosOfPairs(const std::vector<double>& over, const std::vector<double>& under) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < over.size() && i < under.size(); ++i) {
        if (under[i] > 0.0) {
            ratios.push_back(over[i] / under[i]);
        }
    }
    if (ratios.empty()) {
        return {};
    }
    std::sort(ratios.begin(), ratios.end());
    return {Median(ratios), ratios[ratios.size() / 4], ratios[(3 * ratios.size()) / 4], ratios.size()};
}

}  // namespace bench
