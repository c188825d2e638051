// The main() of a benchmark whose figure is a ratio of two of its benchmarks: unless told
// otherwise each runs five repetitions, interleaved, so both sides see the same machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lb::bench {

/// The median of the repetitions' figures (0 for none).
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

inline int RunInterleaved(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* flag) {
        for (char* a : args)
            if (std::string(a).rfind(flag, 0) == 0) return true;
        return false;
    };
    static char reps[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions")) args.push_back(reps);
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace lb::bench
