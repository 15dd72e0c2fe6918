// A tiny benchmark harness: each bench file registers named cases; the runner prints per-operation
// times and the ratios the notes quote. Figures are meant to be compared within one run.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Case {
    const char* name;
    std::function<void()> run;
};

inline std::vector<Case>& Registry() {
    static std::vector<Case> cases;
    return cases;
}

struct Register {
    Register(const char* name, std::function<void()> run) { Registry().push_back({name, std::move(run)}); }
};

// Seconds per call of fn, best of a few rounds of `iterations` calls each.
inline double SecondsPerCall(const std::function<void()>& fn, int iterations, int rounds = 5) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        QueryPerformanceCounter(&start);
        for (int i = 0; i < iterations; ++i)
            fn();
        QueryPerformanceCounter(&end);
        double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart) / iterations;
        if (seconds < best)
            best = seconds;
    }
    return best;
}

inline void Report(const char* what, double seconds) { std::printf("  %-58s %12.3f us\n", what, seconds * 1e6); }

inline void ReportRatio(const char* what, double numerator, double denominator) {
    std::printf("  %-58s %12.2f x\n", what, numerator / denominator);
}

} // namespace bench

#define BENCH_CONCAT2(a, b) a##b
#define BENCH_CONCAT(a, b) BENCH_CONCAT2(a, b)
#define BENCH_CASE(name)                                                                                     \
    static void BENCH_CONCAT(bench_case_, __LINE__)();                                                      \
    static bench::Register BENCH_CONCAT(bench_register_, __LINE__)(name, BENCH_CONCAT(bench_case_, __LINE__)); \
    static void BENCH_CONCAT(bench_case_, __LINE__)()
