#pragma once

// What every benchmark here reports: medians of repeated runs and, beside them, the first
// repetition ("_cold" rows), which meets memory, caches and fonts as a user's first use
// does. Benchmarks give their iteration counts, so no trial runs warm things up before
// that first repetition.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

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

// Runs this executable again in a process of its own with `args` after its name, and
// returns what that wrote to its standard output; nothing when it could not be started
// or did not end with status 0.
inline std::optional<std::string> outputOfSelf(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    std::string self = "/proc/self/exe";
    std::vector<char*> argv{self.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; spawned && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (!spawned || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

}  // namespace zelmor::bench

// Registers a benchmark with its cold row: ZELMOR_BENCHMARK(Name)->Iterations(...)...
#define ZELMOR_BENCHMARK(name) BENCHMARK(name)->ComputeStatistics("cold", ::zelmor::bench::firstRepetition)
