#pragma once

// What every benchmark here reports: medians of repeated runs and, beside them, the first
// repetition ("_cold" rows), which meets memory, caches and fonts as a user's first use
// does. Benchmarks give their iteration counts, so no trial runs warm things up before
// that first repetition.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace zelmor::bench {

inline double firstRepetition(const std::vector<double>& v) { return v.empty() ? 0.0 : v.front(); }

// Runs the registered benchmarks; five repetitions unless the command line says otherwise.
inline int runBenchmarks(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitions = true;
    static char five[] = "--benchmark_repetitions=5";
    if (!repetitions) args.push_back(five);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zelmor::bench

// Registers a benchmark with its cold row: ZELMOR_BENCHMARK(Name)->Iterations(...)...
#define ZELMOR_BENCHMARK(name) BENCHMARK(name)->ComputeStatistics("cold", ::zelmor::bench::firstRepetition)
